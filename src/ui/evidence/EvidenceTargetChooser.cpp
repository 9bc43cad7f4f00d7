// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/EvidenceTargetChooser.h"

#include "text/TextTable.h"

#include <QDir>
#include <QFileDialog>
#include <memory>
#include <utility>

namespace {

EvidenceTargetPresenter& presenter()
{
    static EvidenceTargetPresenter current;
    return current;
}

std::optional<QString> runSaveDialog(QWidget* owner, const EvidenceTarget& target)
{
    QFileDialog dialog(owner);
    // Qt's own dialog, as for opening files, so it looks alike on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setWindowTitle(resourceText(target.titleId));
    dialog.setNameFilter(resourceText(target.filterId));
    dialog.setDefaultSuffix(target.defaultSuffix);
    // Not beside the recording: the card's originals stay untouched.
    dialog.setDirectory(QDir::homePath());
    dialog.selectFile(target.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

std::optional<QString> chooseEvidenceTarget(QWidget* owner, const EvidenceTarget& target)
{
    if (presenter())
        return presenter()(owner, target);
    return runSaveDialog(owner, target);
}

EvidenceTargetPresenter setEvidenceTargetPresenter(EvidenceTargetPresenter next)
{
    return std::exchange(presenter(), std::move(next));
}
