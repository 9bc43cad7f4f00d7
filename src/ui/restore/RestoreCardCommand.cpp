// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/restore/RestoreCardCommand.h"

#include "restore/CardRestore.h"
#include "text/TextTable.h"
#include "ui/framework/DialogMutex.h"
#include "ui/framework/MessageBox.h"
#include "ui/settings/CardFolderChooser.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

// The wait cursor over every window of the program while it lives.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each push here is matched by exactly one pop in the
    // destructor, also when the restore throws; copying is deleted so that no second pop can
    // happen.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// The chosen folder is written into cardFolder as soon as it is picked, so it stays remembered
// even when the user cancels one of the questions that follow.
void restoreCard(QWidget* owner, QString& cardFolder)
{
    // Another instance holding the marker only earns a warning.
    const DialogMutex marker(QString::fromLatin1(DialogMutex::kSettingsName), owner);

    // A cancel and an unusable choice both give false; the unusable choice has already been warned
    // about, so either way this ends silently.
    if (!selectCardFolder(resourceText(TextId::SelectRestoreDrive), owner, cardFolder))
        return;
    if (showMessageBox(owner, resourceText(TextId::RestoreCardQuestion), TextId::CaptionConfirm,
                       MessageIcon::Question, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    // Answering No passes true as the second field of the restore options and Yes passes false;
    // Cancel, or closing the box, gives neither answer and ends here.
    const MessageAnswer keep = showMessageBox(owner, resourceText(TextId::KeepSettingsQuestion), TextId::CaptionConfirm,
                                    MessageIcon::Question, MessageButtons::YesNoCancel);
    if (keep != MessageAnswer::Yes && keep != MessageAnswer::No)
        return;

    QStringList failures;
    {
        // The block limits the wait cursor to the file writing, so the cursor is back to normal
        // before the summary box appears.
        const WaitCursor wait;
        failures = restoreCardFiles({cardFolder, keep == MessageAnswer::No, std::nullopt,
                                     QCoreApplication::applicationFilePath()});
    }
    // The summary, and below it what failed, with the file and the reason.
    if (failures.isEmpty())
        showMessageBox(owner, resourceText(TextId::CardRestored), TextId::CaptionInformation,
                       MessageIcon::Information);
    else
        showMessageBox(owner, (QStringList{resourceText(TextId::SomeFilesNotWritten)} + failures).join(u"\n\n"),
                       TextId::CaptionWarning, MessageIcon::Warning);
}
