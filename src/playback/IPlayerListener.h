// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the player tells the program around it, after its own state is
// settled. Two kinds of call:
// - display calls come from inside the player's operations, ticks and events
//   (a tick refreshes the displays); they draw and never call the player;
// - notices (a warning, the end of a file, a vanished folder) are posted and
//   told from an event of their own while the player is inside nothing
//   (VideoPlayer::insideOperation() is false), so they may call any of its
//   operations: open the next file, close everything, show a message box.
class IPlayerListener {
public:
    virtual ~IPlayerListener() = default;

    // Display calls.
    // The state or the play position changed (after every state change and
    // on every tick): the transport, information panel and chart follow.
    virtual void refreshPlaybackDisplay() = 0;
    // Another picture is to be shown (a new frame, or none after a close).
    virtual void pictureChanged() = 0;
    // Indexing a file blocks the UI thread: draw this progress at once.
    virtual void showLoadingProgress(int percent) = 0;
    // Around indexing a file: busy on (commands refused, menus and the
    // picture and sound panel disabled); and back.
    virtual void setLoading(bool loading) = 0;
    // A recording is being opened or has opened: displays drawn for the
    // previous one are discarded.
    virtual void recordingDisplaysChanged() = 0;

    // Notices.
    // A warning about the file just opened (found while reading it; the
    // recording opened all the same).
    virtual void showWarning(const QString& text) = 0;
    // The open recording has played to its end and a later file follows.
    virtual void endOfFileReached() = 0;
    // The open folder has disappeared; the player closed when it found that.
    virtual void folderMissing() = 0;
};
