// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/framework/MessageBox.h"

#include "text/TextTable.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The window a box of `owner` opens centred over: the owner's own window
// when it is on screen, else the nearest one on screen that it belongs to (a
// dialog may warn before it is shown itself, while it still stands at the
// screen's corner), else the active window. None only while no window is.
QWidget* windowOnScreen(QWidget* owner)
{
    for (QWidget* window = owner ? owner->window() : nullptr; window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        if (window->isVisible())
            return window;
    return QApplication::activeWindow();
}

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A QMessageBox with the Japanese button labels the texts refer to
// (5062 asks the user to press 「はい」 or 「いいえ」).
MessageAnswer showQtMessageBox(QWidget* owner, const QString& text, int captionId, MessageIcon icon,
                               MessageButtons buttons)
{
    QMessageBox box(qtIcon(icon), resourceText(captionId), QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                    QMessageBox::NoButton, windowOnScreen(owner));
    struct Choice {
        int textId;
        QMessageBox::ButtonRole role;
        MessageAnswer answer;
    };
    static constexpr Choice kOk{TextId::OkButton, QMessageBox::AcceptRole, MessageAnswer::Ok};
    static constexpr Choice kCancel{TextId::CancelButton, QMessageBox::RejectRole, MessageAnswer::Cancel};
    static constexpr Choice kYes{TextId::YesButton, QMessageBox::YesRole, MessageAnswer::Yes};
    static constexpr Choice kNo{TextId::NoButton, QMessageBox::NoRole, MessageAnswer::No};
    std::vector<Choice> choices;
    switch (buttons) {
    case MessageButtons::Ok: choices = {kOk}; break;
    case MessageButtons::OkCancel: choices = {kOk, kCancel}; break;
    case MessageButtons::YesNo: choices = {kYes, kNo}; break;
    case MessageButtons::YesNoCancel: choices = {kYes, kNo, kCancel}; break;
    }
    std::vector<std::pair<QAbstractButton*, MessageAnswer>> answers;
    for (const Choice& c : choices)
        answers.emplace_back(box.addButton(resourceText(c.textId), c.role), c.answer);
    box.setDefaultButton(static_cast<QPushButton*>(answers.front().first));
    // Esc and the close box press Qt's choice of escape button: Cancel where
    // there is one, else No, else the only button.
    box.exec();
    for (const auto& [button, answer] : answers)
        if (box.clickedButton() == button)
            return answer;
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

MessageBoxPresenter& presenter()
{
    static MessageBoxPresenter current = showQtMessageBox;
    return current;
}

} // namespace

MessageAnswer showMessageBox(QWidget* owner, const QString& text, int captionId, MessageIcon icon, MessageButtons buttons)
{
    return presenter()(owner, text, captionId, icon, buttons);
}

MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter replacement)
{
    MessageBoxPresenter previous = std::move(presenter());
    presenter() = replacement ? std::move(replacement) : MessageBoxPresenter(showQtMessageBox);
    return previous;
}
