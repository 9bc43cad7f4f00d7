// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardFile.h"
#include "device/FakeCardFileAttributes.h"
#include "device/SettingsTestKit.h"
#include "files/FileWriteException.h"
#include "support/QtApp.h"
#include "support/UiRecorders.h"
#include "support/WriteFaults.h"
#include "text/SystemErrorText.h"
#include "ui/settings/CardFolderChooser.h"

#include <QAbstractButton>
#include <QTimer>
#include <deque>
#include <functional>

// Answers the card folder chooser from a script (nothing = cancel) and
// counts how often it was asked.
class CardFolderScript {
public:
    CardFolderScript()
    {
        previous_ = setCardFolderChooserPresenter([this](QWidget*, const QString& prompt, const QString& start) {
            prompts.push_back(prompt);
            starts.push_back(start);
            if (answers.empty())
                return std::optional<QString>();
            const std::optional<QString> answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~CardFolderScript() { setCardFolderChooserPresenter(std::move(previous_)); }

    std::deque<std::optional<QString>> answers;
    QStringList prompts;
    QStringList starts;

private:
    CardFolderChooserPresenter previous_;
};

// Runs a dialog modally and, once it stands, does `steps` to it; the steps
// end it by pressing its buttons. A dialog left open is cancelled, so that a
// failing test never hangs.
template <class D>
int runDialogWith(D& dialog, std::function<void(D&)> steps)
{
    QTimer::singleShot(0, &dialog, [&] {
        steps(dialog);
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.runModal(nullptr);
}

template <class D>
void press(D& dialog, int id)
{
    dialog.template findChild<QAbstractButton*>(QString::number(id))->click();
}

// A card folder and every seam a settings dialog talks through.
class DeviceDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qtApp(); }
    TempDir card;
    MessageBoxRecorder boxes;
    CardFolderScript chooser;
    FakeCardFileAttributes attributes;

    // The texts of the message boxes shown so far, in order.
    QStringList texts() const
    {
        QStringList list;
        for (const auto& b : boxes.shown)
            list << b.text;
        return list;
    }
};
