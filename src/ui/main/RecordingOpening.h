// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/VideoPlayer.h"
#include "ui/evidence/OpenRecording.h"

#include <QSet>
#include <QString>

class ClientLayout;
class Exception;
class QWidget;

// Opening recordings and moving between them, as the user sees it: which
// files a chosen one brings along, the question before a large folder, the
// files passed over in the direction of travel, the displays and the title
// around every open and step, and the messages when nothing could be opened.
// The player does the opening; this decides what the window shows about it.
class RecordingOpening {
public:
    // Above this many files in a folder the user is asked before it is read.
    static constexpr int kLargeFolderEntries = 1000;

    // What the displays are reset for.
    enum class DisplayReset {
        BeforeOpen, // nothing of the previous recording stays while the next one loads
        BeforeStep, // the position and thumbnails of the file left behind go
        Opened,     // a recording opened: the chart is drawn anew, the title names it
        OpenFailed, // nothing opened: empty displays, the product name as title
        Closed,     // the recording was closed: everything as at start
    };

    // `window` owns the messages and carries the title; `dataPath` is where
    // the open dialog starts until a file is opened.
    RecordingOpening(QWidget& window, VideoPlayer& player, ClientLayout& layout, QString dataPath);

    // Asks for a data file, starting where the last one was, and opens it.
    void chooseAndOpen();
    // Opens a data file: a file named in the recorder's form with its whole
    // folder, any other file alone. When it cannot be read, the files after
    // it (before it when `previous`) are tried in turn. Starts playing what
    // opened; tells the user when nothing did.
    void openData(const QString& path, bool previous);
    // A file dropped on the window or given on the command line, as if chosen
    // in the open dialog; one that cannot even be opened as a file (a folder,
    // a FIFO, a file gone since) is refused before the recording watched is
    // closed, which stays as it was, as after a step onto unreadable files.
    void openGivenFile(const QString& path);
    // Plays `path` from `frame` (an event chosen in the event list): the
    // open recording is moved there, another file is opened as a given one
    // and played from `frame`, unless it could not be read and a later file
    // opened instead, which plays from its start.
    void openAt(const QString& path, int frame);
    // The next (previous) file of the folder; at either end the user is told
    // there is none and the open recording stays. Files that cannot be read
    // are passed over; when none in that direction can, the recording stays
    // open where it was and the user is told once.
    void openAdjacentFile(bool previous);
    // Opens and plays the first file of the next (previous) recording date.
    void openAdjacentDate(bool previous);
    // Closes the recording and resets every display.
    void closeAll();
    // The open folder has gone: everything is closed, and the user told.
    void folderMissing();

    // Every command and every step starts from a paused player.
    void pausePlayback();
    void resetDisplays(DisplayReset reason);
    // The data file's path and the product name while a recording is open,
    // the product name alone otherwise.
    void updateTitle();

    // The recording open now, as the evidence commands read it; empty when
    // none is.
    OpenRecording openRecording() const;
    // The data file opened (or chosen) last.
    const QString& dataPath() const { return dataPath_; }

private:
    void openDataAt(const QString& path, bool previous, int frame);
    bool confirmLargeFolder(const QString& path);
    void showStepResult(VideoPlayer::Step step, bool previous, QWidget* noTargetOwner);
    void startPlayback();
    void showOpenFailed(const Exception& failure);
    void showWarning(QWidget* owner, int textId);

    QWidget& window_;
    VideoPlayer& player_;
    ClientLayout& layout_;
    QString dataPath_;
    // Folders of more than kLargeFolderEntries files the user agreed to read
    // this run: the question is not asked again for them.
    QSet<QString> acceptedLargeFolders_;
};
