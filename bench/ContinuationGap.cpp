// SPDX-License-Identifier: GPL-3.0-or-later
// The pause between two files of a drive, as a viewer user meets it: plays
// the last ten seconds of a three-minute recording and lets the next one of
// the folder continue, with the next file dropped from the page cache first
// (as if it still lay on the card) before playback starts, so that its
// preparation in the background reads it from the disk. Prints the time from
// the last picture of the first file to the first picture of the next, and
// whether the next file was ready when the first one ended. The gap holds the
// last picture's own time on screen and the sound playing out; the part after
// the player reports the end is printed as well.
//
//   QT_QPA_PLATFORM=offscreen scripts/with-pulseaudio.sh build/bin/kvr-continuation-gap

#include "ViewListener.h"
#include "playback/VideoPlayer.h"
#include "recording/VideoInfo.h"
#include "tools/demo/DemoRecording.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSeconds = 180;
constexpr int kPlayedSeconds = 10;

// Two consecutive three-minute files, written once and kept for later runs.
QString writeDrive()
{
    const QString folder = QDir::tempPath() + "/kvr-bench-drive-v1";
    QDir().mkpath(folder);
    const char* names[] = {"0001_001.DAT", "0001_002.DAT"};
    for (int i = 0; i < 2; ++i) {
        const QString path = folder + '/' + QString::fromLatin1(names[i]);
        if (QFile::exists(path))
            continue;
        DemoDrivePlan plan;
        plan.seconds = kSeconds;
        plan.start.minute += 3 * i;
        plan.recordingId = 201 + static_cast<std::uint32_t>(i);
        writeDemoRecording(path + ".part", plan);
        QFile::rename(path + ".part", path);
    }
    return folder + '/' + QString::fromLatin1(names[0]);
}

bool dropFromPageCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    ::fdatasync(fd);
    const bool dropped = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

// Notes when each file's pictures arrive and steps on at a file's end, as
// the main window does.
class GapProbe : public ViewListener {
public:
    void pictureChanged() override
    {
        ViewListener::pictureChanged();
        if (player->shownFrame() < 0)
            return; // no picture of the open recording yet
        if (player->entryIndex() == 0)
            lastOfFirst = clock.elapsed();
        else if (firstOfNext < 0)
            firstOfNext = clock.elapsed();
    }
    void endOfFileReached() override
    {
        nextWasReady = player->nextEntryPreparation() == ArchivePreparer::Status::Ready;
        endReported = clock.elapsed();
        player->stepFile(false);
        if (player->state() != VideoPlayer::Playing)
            player->playFrom(0);
    }

    VideoPlayer* player = nullptr;
    QElapsedTimer clock;
    qint64 lastOfFirst = -1;
    qint64 firstOfNext = -1;
    bool nextWasReady = false;
    qint64 endReported = -1;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString first = writeDrive();

    GapProbe probe;
    ViewedPlayer viewed(probe);
    VideoPlayer* player = &viewed.player();
    probe.player = player;
    if (player->loadCatalogue(first) != 0 || player->entryCount() != 2 || !player->openEntry(0)) {
        std::fputs("cannot open the drive\n", stderr);
        return 1;
    }
    const QString next = *player->entryPath(1);
    const bool cold = dropFromPageCache(next);
    probe.clock.start();
    player->playFrom(player->info()->frameCount() -
                     static_cast<int>(kPlayedSeconds * 1000.0 / RecordingFormat::kSlotPeriodMs));
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (probe.firstOfNext >= 0)
            app.quit();
    });
    watch.start(5);
    QTimer::singleShot(60'000, &app, &QApplication::quit);
    app.exec();

    if (probe.firstOfNext < 0) {
        std::fputs("the next file never showed a picture\n", stderr);
        return 1;
    }
    std::printf("continuation gap: %lld ms, %lld ms of it after the end (next file %s before playback, %s when "
                "the first ended)\n",
                static_cast<long long>(probe.firstOfNext - probe.lastOfFirst),
                static_cast<long long>(probe.firstOfNext - probe.endReported),
                cold ? "dropped from the page cache" : "possibly cached",
                probe.nextWasReady ? "prepared" : "not prepared");
    return 0;
}
