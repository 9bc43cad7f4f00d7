// SPDX-License-Identifier: GPL-3.0-or-later
#include "restore/CabinetFixtures.h"

#include "device/FakeCardFileAttributes.h"
#include "playback/FakeWaveOutDevice.h"
#include "support/QtApp.h"
#include "support/UiRecorders.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"
#include "ui/main/MainWindow.h"
#include "ui/restore/RestoreCardCommand.h"
#include "ui/settings/CardFolderChooser.h"

#include <QTest>
#include <cerrno>
#include <optional>

using namespace cabinet_test;

namespace {

// The exact bytes a restore is expected to leave in DREC.INI when the user answers No to keeping
// the settings; they are compared byte for byte through readAll.
const QByteArray kStandardSettings = QByteArray::fromHex(
    "00010402FFFFFFF8" "030600FFFFFFFF05" "08010045FFFFFFB3" "08020100FFFFFFF4" "08030200FFFFFFF6" "08040040FFFFFFB3");
// Distinct content standing for a settings file the user already has, so any restore that must
// keep the file can be checked against these bytes.
const QByteArray kOwnSettings("the user's own settings, kept");

// Attributes as the fake records them, noting whether the wait cursor was
// up while the files were written.
class CursorWatchingAttributes : public FakeCardFileAttributes {
public:
    // Samples the application's override cursor at the moment each file is marked, then defers to
    // the fake so isProtected still reports the path; the flag keeps only the state seen by the
    // last call.
    Protection protect(const QString& path) override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        waitCursorWhileWriting = cursor && cursor->shape() == Qt::WaitCursor;
        return FakeCardFileAttributes::protect(path);
    }
    bool waitCursorWhileWriting = false;
};

// Each test gets a fresh temporary folder with an empty card subfolder, recorders for message
// boxes and fatal errors, and a chooser presenter that logs its prompt and start folder and
// answers with `chosen`.
class RestoreCardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qtApp(); }

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(card));
        // The previous presenter is kept so TearDown can put it back; the lambda captures this, so
        // no restore may run after the fixture is gone.
        previousChooser_ = setCardFolderChooserPresenter([this](QWidget*, const QString& prompt, const QString& start) {
            chooserPrompts << prompt;
            chooserStarts << start;
            return chosen;
        });
    }
    void TearDown() override
    {
        // The presenter is restored before the check so later suites never call into this fixture;
        // any fatal error raised during the test fails here.
        setCardFolderChooserPresenter(std::move(previousChooser_));
        EXPECT_TRUE(FatalErrorRecorder::errors().empty());
    }

    void writeOwnSettings()
    {
        QFile file(card + "/DREC.INI");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOwnSettings);
        file.flush();
        // A fixed old modification time lets a test detect any rewrite of the file, even one that
        // writes the same bytes.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
    }

    // Runs the restore as the user would answer: the chooser gives the
    // card, then the two questions get `answers`.
    void restore(std::initializer_list<MessageAnswer> answers)
    {
        // Clearing earlier boxes lets a test call restore more than once and still see only this
        // run's boxes in shownTexts.
        boxes.shown.clear();
        boxes.answers = answers;
        // restoreCard writes the chosen folder back into cardFolder, which the first test checks
        // afterwards.
        restoreCard(&owner, cardFolder);
    }

    // The ids of the texts shown, each box known by its first paragraph (a
    // summary has the failures below it).
    std::vector<int> shownTexts() const
    {
        // For each box it tries ids 5001 to 5599 and keeps the first whose resource text equals
        // the box text up to the first blank line; a box matching no id adds nothing, so a wrong
        // text shows up as a shorter list.
        std::vector<int> ids;
        for (const MessageBoxRecorder::Shown& box : boxes.shown)
            for (int id = 5001; id < 5600; ++id)
                if (resourceText(id) == box.text.section(u"\n\n"_qs, 0, 0)) {
                    ids.push_back(id);
                    break;
                }
        return ids;
    }

    MessageBoxRecorder boxes;
    FatalErrorRecorder fatal;
    TempDir dir;
    const QString card = dir.file(QStringLiteral("card"));
    QWidget owner;
    // The chooser starts from this temporary root, one level above the card, so a changed
    // cardFolder proves the choice was stored.
    QString cardFolder = dir.path();
    // Set to nullopt to make the chooser act as if the user cancelled.
    std::optional<QString> chosen = card;
    QStringList chooserPrompts, chooserStarts;

private:
    CardFolderChooserPresenter previousChooser_;
};

} // namespace

// No archive is embedded here, so the restore still writes the standard settings but ends on the
// warning, whose text appends the missing-archive reason below the summary.
TEST_F(RestoreCardTest, WithoutAnArchiveNoWritesOnlyTheStandardSettingsAndWarns)
{
    restore({MessageAnswer::Ok, MessageAnswer::No});
    EXPECT_EQ(chooserPrompts, QStringList{resourceText(5071)});
    EXPECT_EQ(chooserStarts, QStringList{dir.path()});
    EXPECT_EQ(cardFolder, card);

    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(shownTexts(), (std::vector<int>{5061, 5062, 5064}));
    EXPECT_EQ(boxes.shown[0].captionId, TextId::CaptionConfirm);
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(boxes.shown[1].captionId, TextId::CaptionConfirm);
    EXPECT_EQ(boxes.shown[1].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(boxes.shown[2].captionId, TextId::CaptionWarning);
    EXPECT_EQ(boxes.shown[2].icon, MessageIcon::Warning);
    // Below the summary: the archive is missing.
    EXPECT_EQ(boxes.shown[2].text, resourceText(5064) + "\n\n" + resourceText(5006));

    // Nothing but the settings file is created, and the override cursor is gone once the restore
    // returns.
    EXPECT_EQ(treeOf(card), QStringList{"DREC.INI"});
    EXPECT_EQ(readAll(card + "/DREC.INI"), kStandardSettings);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RestoreCardTest, YesLeavesTheSettingsFileAsItWas)
{
    writeOwnSettings();
    const QDateTime before = QFileInfo(card + "/DREC.INI").lastModified();
    // Answering Yes keeps the settings file, so both its bytes and its modification time must
    // match what writeOwnSettings left.
    restore({MessageAnswer::Ok, MessageAnswer::Yes});
    EXPECT_EQ(shownTexts(), (std::vector<int>{5061, 5062, 5064}));
    EXPECT_EQ(treeOf(card), QStringList{"DREC.INI"});
    EXPECT_EQ(readAll(card + "/DREC.INI"), kOwnSettings);
    EXPECT_EQ(QFileInfo(card + "/DREC.INI").lastModified(), before);
}

TEST_F(RestoreCardTest, CancellingAnyQuestionChangesNothing)
{
    writeOwnSettings();
    // The archive is embedded so that cancelling, not a missing archive, is what stops each case;
    // it stays in place for all three.
    const EmbeddedArchive embedded(buildCabinet({{QStringLiteral("A.BIN"), "program"}}));
    struct Case {
        const char* where;
        bool chooserCancelled;
        std::initializer_list<MessageAnswer> answers;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"folder chooser", true, {}, {}},
        {"restore question", false, {MessageAnswer::Cancel}, {5061}},
        {"settings question", false, {MessageAnswer::Ok, MessageAnswer::Cancel}, {5061, 5062}},
    };
    // Each case stops at a different step, and the ids shown record how far the restore got; in
    // every case the card must still hold only the untouched settings file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // `chosen` carries over between iterations, so the later cases must set the card path
        // again after the first one cancels.
        chosen = c.chooserCancelled ? std::nullopt : std::optional<QString>(card);
        restore(c.answers);
        EXPECT_EQ(shownTexts(), c.shown);
        EXPECT_EQ(treeOf(card), QStringList{"DREC.INI"});
        EXPECT_EQ(readAll(card + "/DREC.INI"), kOwnSettings);
    }
}

TEST_F(RestoreCardTest, WithTheArchiveTheCardIsRestoredAndCanBeAgain)
{
    // SUB exists beforehand, so the restore has to write into a directory that is already there.
    ASSERT_TRUE(QDir(card).mkdir(QStringLiteral("SUB")));
    const EmbeddedArchive embedded(
        buildCabinet({{QStringLiteral("A.BIN"), "program A"}, {QStringLiteral("SUB/B.BIN"), "program B"}}));
    // Two runs show that a restore succeeds over a card it has already restored, including over
    // files it marked protected.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // A new fake for each run, so isProtected and the cursor flag reflect only that run.
        CursorWatchingAttributes attributes;
        restore({MessageAnswer::Ok, MessageAnswer::No});
        EXPECT_EQ(shownTexts(), (std::vector<int>{5061, 5062, 5063}));
        EXPECT_EQ(boxes.shown.back().captionId, TextId::CaptionInformation);
        EXPECT_EQ(boxes.shown.back().icon, MessageIcon::Information);
        EXPECT_EQ(treeOf(card), (QStringList{"A.BIN", "DREC.INI", "KVR-M48C.EXE", "SUB", "SUB/B.BIN"}));
        // The running test executable's own bytes are copied onto the card under a fixed name.
        EXPECT_EQ(readAll(card + "/KVR-M48C.EXE"), readAll(QCoreApplication::applicationFilePath()));
        EXPECT_TRUE(attributes.isProtected(card + "/SUB/B.BIN"));
        EXPECT_TRUE(attributes.waitCursorWhileWriting);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // With a file where SUB must be, the card keeps what it has, and the
    // summary says which file failed and why.
    ASSERT_TRUE(QDir(card + "/SUB").removeRecursively());
    // An empty file where the directory must go makes creating SUB fail with ENOTDIR; the summary
    // then lists the resource text, the failing path and the system error text on separate lines.
    QFile sub(card + "/SUB");
    ASSERT_TRUE(sub.open(QIODevice::WriteOnly));
    sub.close();
    restore({MessageAnswer::Ok, MessageAnswer::Yes});
    EXPECT_EQ(shownTexts(), (std::vector<int>{5061, 5062, 5064}));
    EXPECT_EQ(boxes.shown.back().text, resourceText(5064) + "\n\n" + resourceText(5035) + '\n' + card +
                                           "/SUB\n" + systemErrorText(ENOTDIR));
    // Files already on the card, A.BIN included, are kept, and nothing is written below the
    // blocking file.
    EXPECT_EQ(treeOf(card), (QStringList{"A.BIN", "DREC.INI", "KVR-M48C.EXE", "SUB"}));
    EXPECT_EQ(readAll(card + "/A.BIN"), QByteArray("program A"));
}

TEST_F(RestoreCardTest, CtrlShiftRRunsItUnlessBusy)
{
    MainWindow window(std::make_unique<FakeWaveOutDevice>());
    window.show();
    // Key shortcuts reach only the active window, so the test makes this window active explicitly.
    QApplication::setActiveWindow(&window); // the key is the window's
    // The chooser answers as cancelled, so the unbusy key press stops right after its prompt is
    // recorded.
    chosen = std::nullopt;
    const auto pressKey = [&] { QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier); };

    // While the window is busy the shortcut must not reach the chooser at all.
    window.setBusy(true);
    pressKey();
    EXPECT_TRUE(chooserPrompts.isEmpty());

    window.setBusy(false);
    pressKey();
    EXPECT_EQ(chooserPrompts, QStringList{resourceText(5071)});
    // The chooser starts at the window's remembered card folder.
    EXPECT_EQ(chooserStarts, QStringList{window.cardFolder});
}
