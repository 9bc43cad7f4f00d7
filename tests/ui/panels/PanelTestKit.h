// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/FakeWaveOutDevice.h"
#include "playback/VideoPlayer.h"
#include "recording/VideoInfo.h"
#include "recording/RecordingFormat.h"
#include "recording/RecordingWriter.h"
#include "support/GridRecording.h"
#include "support/QtApp.h"
#include "support/TempDir.h"
#include "support/UiRecorders.h"
#include "ui/main/ClientLayout.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RecordingOpening.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cstdint>
#include <set>
#include <vector>

namespace panels_test {

using RecordingFormat::LocalDateTime;

// Writes a recording of `frames` pictures, one per slot of the 28-per-second
// grid, with the event mark on the pictures listed in `marked`, recorded at
// `start` (local time). No sound records.
inline void writeRecording(const QString& path, const LocalDateTime& start, int frames,
                           const std::set<int>& marked = {})
{
    fixture::GridRecording recording;
    recording.pictures = frames;
    recording.header = {start, 1000, 7};
    recording.marked = marked;
    recording.save(path);
}

// A recording that holds sound but not a single picture.
inline void writeSoundOnlyRecording(const QString& path, const LocalDateTime& start)
{
    RecordingWriter writer({start, 1000, 7});
    writer.addSound(1000, std::vector<std::uint8_t>(1000, 0x80));
    writer.save(path);
}

inline void sendMouse(QWidget& widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), changed, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

inline void press(QWidget& w, QPoint at) { sendMouse(w, QEvent::MouseButtonPress, at); }
inline void moveTo(QWidget& w, QPoint at) { sendMouse(w, QEvent::MouseMove, at); }
inline void release(QWidget& w, QPoint at) { sendMouse(w, QEvent::MouseButtonRelease, at); }

inline void click(QWidget& w)
{
    const QPoint centre = w.rect().center();
    press(w, centre);
    release(w, centre);
}

// A press, drag and release that seeks leaves the player stopped, unless it
// played at the press: then it plays on from the release.
struct SeekCase {
    const char* name;
    VideoPlayer::State atPress, afterRelease;
};
inline const SeekCase kSeekCases[] = {
    {"playing", VideoPlayer::Playing, VideoPlayer::Playing},
    {"paused", VideoPlayer::Paused, VideoPlayer::Stopped},
    {"stopped", VideoPlayer::Stopped, VideoPlayer::Stopped},
};

// A shown main window over a folder of its own, playing its sound on a
// fake device; message boxes are recorded, timers fire by hand and nothing
// may reach the fatal error guard.
class PanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qtApp(); }

    void SetUp() override { window.show(); }
    void TearDown() override { EXPECT_TRUE(FatalErrorRecorder::errors().empty()); }

    VideoPlayer& player() { return *window.player(); }

    // Opens the recording at `path` with the folder around it, as a
    // recorder-named file is opened.
    void openInFolder(const QString& path)
    {
        const int start = player().loadCatalogue(path);
        ASSERT_TRUE(player().openEntry(start)) << path.toStdString();
    }

    // Puts the open recording on frame 0, playing, paused or stopped.
    void putAtStart(VideoPlayer::State state)
    {
        player().seek(0);
        if (state != VideoPlayer::Stopped)
            player().playFrom(0);
        if (state == VideoPlayer::Paused)
            player().pause();
        ASSERT_EQ(player().state(), state);
    }

    MessageBoxRecorder boxes;
    ManualTimers timers;
    FatalErrorRecorder fatal;
    TempDir dir;
    MainWindow window{std::make_unique<FakeWaveOutDevice>()};
};

} // namespace panels_test
