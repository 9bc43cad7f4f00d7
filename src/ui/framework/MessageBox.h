// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

enum class MessageIcon { None, Information, Warning, Question, Error };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

// The button the user pressed; Esc and the close box count as Cancel where
// there is one.
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Every message box of the program goes through here. `captionId` is the
// text id of the caption (5005 warning, 5013 question, 5017 information,
// 5018 error). "\r\n" in a text becomes a line break only when shown.
MessageAnswer showMessageBox(QWidget* owner, const QString& text, int captionId, MessageIcon icon,
                   MessageButtons buttons = MessageButtons::Ok);

// What actually shows a box; tests install a recorder so that nothing ever
// waits for a modal box. Returns the previous one.
using MessageBoxPresenter =
    std::function<MessageAnswer(QWidget* owner, const QString& text, int captionId, MessageIcon, MessageButtons)>;
MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter);
