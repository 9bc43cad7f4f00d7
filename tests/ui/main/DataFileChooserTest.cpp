// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/DataFileChooser.h"

#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <set>

namespace {

// Tests the dialog that picks a data file: how createDataFileDialog sets it up, which folder it
// starts in, that its file system model lists .dat files whatever the letter case, and that a
// presenter set with setDataFileChooserPresenter answers instead of the dialog. Each test gets its
// own temporary folder, and touch fills it with empty files.
class DataFileChooserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qtApp(); }
    TempDir dir;

    // Creates or empties the named file; a failing ASSERT here returns only from this helper, not
    // from the test.
    void touch(const QString& name)
    {
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

} // namespace

TEST_F(DataFileChooserTest, DialogAsksForOneExistingDataFileInTheDetailsView)
{
    const auto dialog = createDataFileDialog(nullptr, dir.path());
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QString::fromUtf16(u"画像ファイル(*.dat)")});
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("dat"));
    EXPECT_EQ(dialog->viewMode(), QFileDialog::Detail);
    EXPECT_EQ(dialog->directory().absolutePath(), dir.path());
}

TEST_F(DataFileChooserTest, StartsInTheFolderOfARememberedFile)
{
    touch(QStringLiteral("0001_001.DAT"));
    // Given a file path, the dialog opens in the folder that holds it.
    const auto dialog = createDataFileDialog(nullptr, dir.file(QStringLiteral("0001_001.DAT")));
    EXPECT_EQ(dialog->directory().absolutePath(), dir.path());
}

TEST_F(DataFileChooserTest, ListsDataFilesInAnyLetterCase)
{
    // The three .dat names in mixed case must be listed; notes.txt and old.dat.bak must not.
    for (const char* name : {"0001_001.DAT", "0002_002.dat", "drive.Dat", "notes.txt", "old.dat.bak"})
        touch(QString::fromLatin1(name));
    const auto dialog = createDataFileDialog(nullptr, dir.path());
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex root = model->index(dir.path());

    // The model lists the folder on a thread of its own.
    std::set<QString> listed;
    // Polls for up to ten seconds until the three expected rows appear; the extra pass afterwards
    // lets any unexpected rows arrive before counting.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (model->rowCount(root) >= 3)
            break;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int row = 0; row < model->rowCount(root); ++row)
        listed.insert(model->index(row, 0, root).data().toString());
    EXPECT_EQ(listed, (std::set<QString>{"0001_001.DAT", "0002_002.dat", "drive.Dat"}));
}

TEST_F(DataFileChooserTest, PresenterAnswersInsteadOfTheDialog)
{
    QString askedFolder;
    // The returned presenter is restored at the end, so later tests get the real dialog.
    const DataFileChooserPresenter previous = setDataFileChooserPresenter([&](QWidget*, const QString& folder) {
        askedFolder = folder;
        return std::optional<QString>(dir.file(QStringLiteral("0001_001.DAT")));
    });
    EXPECT_EQ(chooseDataFile(nullptr, dir.path()), dir.file(QStringLiteral("0001_001.DAT")));
    EXPECT_EQ(askedFolder, dir.path());
    setDataFileChooserPresenter(previous);
}
