// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a 10-second recording of a steady tone through the viewer's player
// at a speed, to its end, on the desktop's sound server: what
// bench/pitch-at-speed.sh records to compare the pitch heard at each speed.
//
//   kvr-tone-at-speed HZ SPEED

#include "ViewListener.h"
#include "playback/VideoPlayer.h"
#include "tools/demo/DemoRecording.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const double hz = argc > 2 ? std::atof(argv[1]) : 0;
    const double factor = argc > 2 ? std::atof(argv[2]) : 0;
    int index = -1;
    for (int i = 0; i < static_cast<int>(PlaybackSpeed::kFactors.size()); ++i) {
        if (PlaybackSpeed::kFactors[static_cast<std::size_t>(i)] == factor)
            index = i;
    }
    if (hz <= 0 || index < 0) {
        std::fputs("usage: kvr-tone-at-speed HZ SPEED (SPEED one of 0.25 0.5 1 1.5 2 4)\n", stderr);
        return 2;
    }
    const QString path = QDir::tempPath() + "/kvr-tone-10s.DAT";
    DemoDrivePlan plan;
    plan.seconds = 10;
    plan.toneHz = hz;
    writeDemoRecording(path, plan);

    ViewListener listener;
    ViewedPlayer viewed(listener);
    VideoPlayer& player = viewed.player();
    if (!player.openEntry(player.setSingleFile(path)) || player.sound().status() == ISoundPlayer::NotOpen) {
        std::fputs("cannot play the recording's sound\n", stderr);
        return 1;
    }
    player.setSpeed(PlaybackSpeed::atIndex(index));
    player.playFrom(0);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (player.state() == VideoPlayer::Stopped)
            app.quit();
    });
    watch.start(20);
    QTimer::singleShot(60'000, &app, &QApplication::quit);
    app.exec();
    QFile::remove(path);
    return player.state() == VideoPlayer::Stopped ? 0 : 1;
}
