// SPDX-License-Identifier: GPL-3.0-or-later
// Picture against sound, as a viewer user meets it: plays a 60-second demo
// recording to the end on the desktop's sound server and reports, at every
// tick, how far the frame on screen is from the frame the sound position
// calls for, and how far the end of playback is from the end of the sound.
// A speed from 0.5 to 2 plays it at that rate, the sound time-stretched.
// With --cpu it reports instead the CPU the player takes, and the pictures it
// decodes, over the same wall time at 1x and at 4x.
//
//   scripts/with-pulseaudio.sh build/bin/kvr-avsync [0.5|1|1.5|2]
//   scripts/with-pulseaudio.sh build/bin/kvr-avsync --cpu

#include "ViewListener.h"
#include "playback/VideoPlayer.h"
#include "recording/RecordingFormat.h"
#include "recording/VideoInfo.h"
#include "tools/demo/DemoRecording.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/resource.h>

namespace {

// The wall time each speed plays for with --cpu: the 60-second recording
// lasts 15 s at 4x.
constexpr int kCpuWindowMs = 14'000;

// Listens to the player and paints its pictures into a view, as the viewer does.
class SyncProbe : public ViewListener {
public:
    void refreshPlaybackDisplay() override
    {
        if (!player || player->state() != VideoPlayer::Playing)
            return;
        if (player->sound().status() != ISoundPlayer::Playing || player->shownFrame() < 0)
            return;
        const int heard = static_cast<int>(player->sound().positionMs() / RecordingFormat::kSlotPeriodMs);
        const int off = player->shownFrame() - heard;
        worst = std::max(worst, std::abs(off));
        outside += std::abs(off) > 1;
        ++ticks;
        lastHeardMs = player->sound().positionMs();
        lastHeardAt = clock.elapsed();
    }
    void pictureChanged() override
    {
        ++pictures;
        ViewListener::pictureChanged();
    }

    VideoPlayer* player = nullptr;
    QElapsedTimer clock;
    int worst = 0;
    int outside = 0;
    int ticks = 0;
    int pictures = 0;
    int lastHeardMs = 0;
    qint64 lastHeardAt = 0;
};

std::optional<PlaybackSpeed> speedNamed(const char* text)
{
    const double factor = std::atof(text);
    for (int i = 0; i < static_cast<int>(PlaybackSpeed::kFactors.size()); ++i) {
        if (PlaybackSpeed::atIndex(i).factor() == factor)
            return PlaybackSpeed::atIndex(i);
    }
    return std::nullopt;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct CpuFigures {
    double cpuShare = 0;      // of one core
    double picturesPerSecond = 0;
};

// Plays from the start at `speed` for kCpuWindowMs.
CpuFigures measureCpu(QApplication& app, SyncProbe& probe, PlaybackSpeed speed)
{
    VideoPlayer& player = *probe.player;
    player.stop();
    player.setSpeed(speed);
    probe.pictures = 0;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    player.playFrom(0);
    QTimer::singleShot(kCpuWindowMs, &app, &QApplication::quit);
    app.exec();
    const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    return {(cpuSeconds() - cpuBefore) / seconds, probe.pictures / seconds};
}

int reportCpu(QApplication& app, SyncProbe& probe)
{
    const CpuFigures normal = measureCpu(app, probe, PlaybackSpeed());
    const CpuFigures fourfold = measureCpu(app, probe, PlaybackSpeed::atIndex(5));
    std::printf("CPU at 1x: %.1f %% of one core, %.1f pictures decoded a second\n", 100 * normal.cpuShare,
                normal.picturesPerSecond);
    std::printf("CPU at 4x: %.1f %% of one core, %.1f pictures decoded a second\n", 100 * fourfold.cpuShare,
                fourfold.picturesPerSecond);
    std::printf("CPU 4x / 1x: %.2f\n", fourfold.cpuShare / normal.cpuShare);
    return fourfold.cpuShare <= 2 * normal.cpuShare ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool cpu = argc > 1 && QByteArray(argv[1]) == "--cpu";
    const std::optional<PlaybackSpeed> speed = argc > 1 && !cpu ? speedNamed(argv[1]) : PlaybackSpeed();
    if (!speed || !speed->keepsSound()) {
        std::fputs("usage: kvr-avsync [0.5|1|1.5|2] | --cpu (the sound is muted at other speeds)\n", stderr);
        return 2;
    }
    const QString path = QDir::tempPath() + "/kvr-avsync-60s.DAT";
    DemoDrivePlan plan;
    plan.seconds = 60;
    plan.brakingAtSecond = 30;
    writeDemoRecording(path, plan);

    SyncProbe probe;
    ViewedPlayer viewed(probe);
    VideoPlayer* player = &viewed.player();
    probe.player = player;
    if (!player->openEntry(player->setSingleFile(path))) {
        std::fputs("cannot open the recording\n", stderr);
        return 1;
    }
    if (player->sound().status() == ISoundPlayer::NotOpen) {
        std::fputs("no sound server: nothing to measure\n", stderr);
        return 1;
    }
    if (cpu) {
        const int result = reportCpu(app, probe);
        QFile::remove(path);
        return result;
    }
    player->setSpeed(*speed);
    probe.clock.start();
    player->playFrom(0);
    qint64 stoppedAt = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (player->state() == VideoPlayer::Stopped && stoppedAt < 0) {
            stoppedAt = probe.clock.elapsed();
            QTimer::singleShot(200, &app, &QApplication::quit);
        }
    });
    watch.start(5);
    QTimer::singleShot(static_cast<int>(60'000 / speed->factor()) + 30'000, &app, &QApplication::quit);
    app.exec();

    const int frames = player->info() ? player->info()->frameCount() : 0;
    const double soundEndMs = frames * RecordingFormat::kSlotPeriodMs;
    // When the sound's end was heard, projected from the last position seen.
    const double soundEndAt =
        static_cast<double>(probe.lastHeardAt) + (soundEndMs - probe.lastHeardMs) / speed->factor();
    std::printf("speed: %gx\n", speed->factor());
    std::printf("ticks measured: %d\n", probe.ticks);
    std::printf("picture vs sound: worst %d frames, %d ticks beyond +-1\n", probe.worst, probe.outside);
    std::printf("playback ended %.0f ms after the sound's end\n", static_cast<double>(stoppedAt) - soundEndAt);
    QFile::remove(path);
    return probe.outside == 0 && stoppedAt >= 0 ? 0 : 1;
}
