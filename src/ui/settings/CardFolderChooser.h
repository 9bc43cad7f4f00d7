// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

// Asks for the folder of the SD memory card, with `prompt` as the window's
// title, starting at `cardFolder` (when that is gone, at its nearest folder
// that still exists). Any folder is accepted. True with `cardFolder` set to
// the choice; false when the user cancels, and after warning 5004 when the
// choice is no usable folder.
bool selectCardFolder(const QString& prompt, QWidget* owner, QString& cardFolder);

// The dialog selectCardFolder runs, set up but not shown.
std::unique_ptr<QFileDialog> createCardFolderDialog(QWidget* owner, const QString& prompt, const QString& cardFolder);

// The folder to start in: `folder` or its nearest existing ancestor. Qt's
// dialog would otherwise fall back to some unrelated folder it visited last.
QString nearestExistingFolder(const QString& folder);

// What actually asks the user: the chosen path (possibly empty), nothing on
// cancel. Tests install one that answers at once. Returns the previous one;
// an empty function restores the real dialog.
using CardFolderChooserPresenter =
    std::function<std::optional<QString>(QWidget* owner, const QString& prompt, const QString& cardFolder)>;
CardFolderChooserPresenter setCardFolderChooserPresenter(CardFolderChooserPresenter presenter);
