// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/CardFolderChooser.h"

#include "text/TextTable.h"
#include "ui/framework/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace {

// Function-local static: while it holds no function, selectCardFolder runs the real dialog.
CardFolderChooserPresenter& presenter()
{
    static CardFolderChooserPresenter current;
    return current;
}

// A rejected dialog gives nothing. An accepted one with no selection gives an empty string, which
// selectCardFolder warns about.
std::optional<QString> runCardFolderDialog(QWidget* owner, const QString& prompt, const QString& cardFolder)
{
    const std::unique_ptr<QFileDialog> dialog = createCardFolderDialog(owner, prompt, cardFolder);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

} // namespace

// Worked example: for "/media/card/DCIM" when only "/media" exists, the loop tries
// "/media/card/DCIM", then "/media/card", and stops at "/media". An empty folder starts at the
// home folder.
QString nearestExistingFolder(const QString& folder)
{
    // Making the path absolute and cleaned removes "." and "..", so each step of the walk up goes
    // to a real parent.
    QString candidate = folder.isEmpty() ? QDir::homePath() : QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(candidate).isDir()) {
        const QString parent = QFileInfo(candidate).path();
        // The parent of a root is the root itself; this ends the walk when not even the top of the
        // path exists.
        if (parent == candidate)
            return QDir::rootPath();
        candidate = parent;
    }
    return candidate;
}

std::unique_ptr<QFileDialog> createCardFolderDialog(QWidget* owner, const QString& prompt, const QString& cardFolder)
{
    auto dialog = std::make_unique<QFileDialog>(owner);
    // Qt's own dialog: its title shows the prompt on every desktop. The
    // option must come before the others.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(prompt);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setDirectory(nearestExistingFolder(cardFolder));
    return dialog;
}

bool selectCardFolder(const QString& prompt, QWidget* owner, QString& cardFolder)
{
    const std::optional<QString> chosen =
        presenter() ? presenter()(owner, prompt, cardFolder) : runCardFolderDialog(owner, prompt, cardFolder);
    if (!chosen)
        return false;
    if (chosen->isEmpty() || !QFileInfo(*chosen).isDir()) {
        showMessageBox(owner, resourceText(TextId::FolderNotSelectable), TextId::CaptionWarning, MessageIcon::Warning);
        return false;
    }
    // The stored path is absolute and cleaned, so the next call starts from the same form.
    cardFolder = QDir::cleanPath(QFileInfo(*chosen).absoluteFilePath());
    return true;
}

CardFolderChooserPresenter setCardFolderChooserPresenter(CardFolderChooserPresenter next)
{
    // std::exchange installs the new presenter and hands back the old one for the caller to put
    // back.
    return std::exchange(presenter(), std::move(next));
}
