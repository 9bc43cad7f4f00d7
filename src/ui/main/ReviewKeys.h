// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QObject>

class MainWindow;

// The main window's keys for reviewing a recording. They act only while
// the main window is the active window (a dialog, the file chooser or an
// open menu takes the keyboard) and never while a file loads.
class ReviewKeys : public QObject {
public:
    enum class Action {
        PlayPause,
        FrameBack,
        FrameForward,
        LongBack,
        LongForward,
        FirstFrame,
        LastFrame,
        NextEvent,
        PreviousEvent,
        PreviousFile,
        NextFile,
        Open,
        Slower,
        Faster,
        NormalSpeed,
    };
    struct Binding {
        QKeyCombination key;
        Action action;
    };
    static const Binding kBindings[15];

    // Installs every binding on `window`, which owns the result.
    explicit ReviewKeys(MainWindow& window);

    // What a key does; refused while busy or while a dialog is up.
    void run(Action action);

private:
    void showFrame(int frame);

    MainWindow& window_;
};
