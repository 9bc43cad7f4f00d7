// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the player tells the program around it. Every call comes after the
// player's own state is settled, and none of them may call back into the
// operation that caused it: the end of a file is reported from an event of
// its own, never from inside the tick that found it.
class IPlayerListener {
public:
    virtual ~IPlayerListener() = default;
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
    // A warning about the file being read (the recording still opens).
    virtual void showWarning(const QString& text) = 0;
    // The open recording has played to its end and a later file follows.
    virtual void endOfFileReached() = 0;
    // The open folder has disappeared; the player has closed.
    virtual void folderMissing() = 0;
};
