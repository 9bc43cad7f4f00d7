// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's evidence commands as the user meets them: the menu, the
// save dialog (answered by the test), the messages and the files left behind.

#include "export/ExportProgress.h"
#include "resources/ResourceIds.h"
#include "export/Snapshot.h"
#include "export/TelemetryCsv.h"
#include "files/FileWriteException.h"
#include "playback/FakeWaveOutDevice.h"
#include "recording/ILoadingProgress.h"
#include "recording/VideoArchive.h"
#include "support/QtApp.h"
#include "support/TempDir.h"
#include "support/UiRecorders.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"
#include "tools/demo/DemoRecording.h"
#include "ui/evidence/EvidenceCommands.h"
#include "ui/evidence/EvidenceTargetChooser.h"
#include "ui/main/ClientLayout.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RecordingOpening.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <unistd.h>

namespace {

// Checks the File menu's evidence commands against a two-second demo recording with braking at
// second one, written into a fresh temporary folder. The constructor swaps in a presenter for the
// save dialog: every request is stored in `asked` and answered with `answer`, and an empty
// `answer` plays the user cancelling. The tests run the commands either through
// MainWindow::runCommand or by calling the command functions directly. They then check the message
// boxes held by MessageBoxRecorder and the files left in out(). The destructor puts the previous
// presenter back, so later suites see the dialog as it was.
class EvidenceCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qtApp(); }

    EvidenceCommandsTest()
    {
        DemoDrivePlan plan;
        plan.seconds = 2;
        plan.brakingAtSecond = 1;
        recording = dir.file(QStringLiteral("0001_001.DAT"));
        writeDemoRecording(recording, plan);
        QDir().mkpath(out());
        // The lambda captures `this`, so the fixture must outlive every command it answers; the
        // presenter it replaces is kept so the destructor can restore it.
        previous_ = setEvidenceTargetPresenter([this](QWidget*, const EvidenceTarget& target) {
            asked.push_back(target);
            return answer;
        });
    }
    ~EvidenceCommandsTest() override { setEvidenceTargetPresenter(std::move(previous_)); }

    QString out() const { return dir.file(QStringLiteral("out")); }
    // Hidden files are listed too, so a leftover dot-file from a failed write would show up;
    // sorting by name keeps comparisons with literal lists stable.
    QStringList written() const { return QDir(out()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The warnings shown, by text.
    QStringList warnings() const
    {
        QStringList texts;
        // Only boxes with the warning caption count, so information boxes such as an export's
        // confirmation are left out.
        for (const auto& box : boxes.shown)
            if (box.captionId == TextId::CaptionWarning)
                texts << box.text;
        return texts;
    }

    TempDir dir;
    QString recording;
    MessageBoxRecorder boxes;
    std::vector<EvidenceTarget> asked;
    // Left empty to stand for the save dialog being cancelled, as the refused-export test does by
    // resetting it.
    std::optional<QString> answer;

private:
    EvidenceTargetPresenter previous_;
};

// Reports a cancel on the first poll, so an export stops straight away; progress and warnings
// given to it are dropped.
class CancelAtOnce : public IExportProgress {
public:
    void showExportProgress(int) override {}
    bool exportCancelled() override { return true; }
    void showWarning(const QString&) override {}
};

} // namespace

TEST_F(EvidenceCommandsTest, ExportFromTheMenuWritesClipAndManifestAndNamesThem)
{
    MainWindow window(std::make_unique<FakeWaveOutDevice>());
    // With nothing open, each of the three commands warns NoRecordingOpen and never reaches the
    // save dialog, hence three identical warnings and an empty `asked`.
    for (const int command : {EvidenceCommand::ExportClip, EvidenceCommand::SaveSnapshot, EvidenceCommand::SaveTelemetry})
        window.runCommand(command);
    EXPECT_EQ(warnings(), QStringList(3, resourceText(TextId::NoRecordingOpen)));
    EXPECT_TRUE(asked.empty());

    window.opening().openData(recording, false);
    window.setBusy(true); // while a file loads, every command is refused
    window.runCommand(EvidenceCommand::ExportClip);
    EXPECT_TRUE(asked.empty());
    window.setBusy(false);

    // Cleared so only the export's own confirmation is counted below.
    boxes.shown.clear();
    answer = out() + QStringLiteral("/evidence.avi");
    window.runCommand(EvidenceCommand::ExportClip);
    ASSERT_EQ(asked.size(), 1u);
    // The suggested name is the recording's base name with .mkv, yet the chosen .avi name is what
    // gets written, with the manifest as that name plus ".json".
    EXPECT_EQ(asked[0].suggestedName, QStringLiteral("0001_001.mkv"));
    EXPECT_EQ(written(), (QStringList{"evidence.avi", "evidence.avi.json"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].captionId, TextId::CaptionInformation);
    EXPECT_EQ(boxes.shown[0].text, resourceText(TextId::ClipExported).arg(*answer));
}

TEST_F(EvidenceCommandsTest, CancelledOrRefusedExportLeavesNoFile)
{
    answer = out() + QStringLiteral("/evidence.mkv");
    CancelAtOnce cancel;
    exportRecordingClip(nullptr, {recording, 0}, &cancel);
    EXPECT_TRUE(boxes.shown.empty());

    answer = out() + QStringLiteral("/evidence.mp4");
    exportRecordingClip(nullptr, {recording, 0});
    EXPECT_EQ(warnings(), QStringList{resourceText(TextId::UnsupportedClipType)});

    answer.reset(); // the save dialog cancelled
    exportRecordingClip(nullptr, {recording, 0});
    // Still one box: cancelling the dialog adds nothing to the unsupported-type warning already
    // shown.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(written().isEmpty()) << written().join(' ').toStdString();
}

// The viewing copy from the menu: refused while busy, offered as an .mp4
// beside the recording's name, written with its manifest and named; a
// cancel in the progress dialog leaves nothing.
TEST_F(EvidenceCommandsTest, ShareCopyFromTheMenuWritesCopyAndManifestOrNothing)
{
    MainWindow window(std::make_unique<FakeWaveOutDevice>());
    window.opening().openData(recording, false);
    window.setBusy(true);
    window.runCommand(EvidenceCommand::ExportShareCopy);
    EXPECT_TRUE(asked.empty());
    window.setBusy(false);

    answer = out() + QStringLiteral("/cancelled.mp4");
    CancelAtOnce cancel;
    // Called directly because runCommand has no way to pass the cancelling progress object.
    exportRecordingShareCopy(&window, {recording, 0}, &cancel);
    EXPECT_TRUE(written().isEmpty()) << written().join(' ').toStdString();

    boxes.shown.clear();
    asked.clear();
    answer = out() + QStringLiteral("/to-share.mp4");
    window.runCommand(EvidenceCommand::ExportShareCopy);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].suggestedName, QStringLiteral("0001_001.mp4"));
    EXPECT_EQ(asked[0].filterId, TextId::ShareCopyFilter);
    EXPECT_EQ(written(), (QStringList{"to-share.mp4", "to-share.mp4.json"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, resourceText(TextId::ShareCopyExported).arg(*answer));
}

// A name chosen in the save dialog that leads to the recording being watched
// (a link to it, a hard link) is refused by all three commands, which say
// so; the recording stays as it was.
TEST_F(EvidenceCommandsTest, NoCommandWritesOverTheOpenRecording)
{
    const QByteArray before = [&] {
        QFile file(recording);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // exportRecordingClip is wrapped in a lambda because its optional progress argument keeps it
    // from converting to this two-parameter function pointer.
    const struct {
        void (*command)(QWidget*, const OpenRecording&);
        int headline;
        QString target;
    } cases[] = {
        {[](QWidget* owner, const OpenRecording& r) { exportRecordingClip(owner, r); }, TextId::ClipNotWritten,
         out() + QStringLiteral("/link.mkv")},
        {saveShownPicture, TextId::SnapshotNotWritten, out() + QStringLiteral("/link.png")},
        {saveRecordingTelemetry, TextId::TelemetryNotWritten, out() + QStringLiteral("/hard.csv")},
    };
    for (const auto& c : cases) {
        // The .csv case makes a hard link with POSIX link(); the others make a symbolic link, so
        // each target names the recording itself.
        if (c.target.endsWith(QStringLiteral(".csv")))
            ASSERT_TRUE(::link(QFile::encodeName(recording).constData(), QFile::encodeName(c.target).constData()) == 0);
        else
            ASSERT_TRUE(QFile::link(recording, c.target));
        boxes.shown.clear();
        answer = c.target;
        c.command(nullptr, {recording, 0});
        // The warning is the command's headline, a newline, then the target with the
        // TargetIsSource reason.
        EXPECT_EQ(warnings(), QStringList{resourceText(c.headline) + '\n' +
                                          fileAndReason(c.target, resourceText(TextId::TargetIsSource))});
    }
    QFile file(recording);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(EvidenceCommandsTest, SnapshotIsThePictureAsDecodedWithItsTelemetry)
{
    VideoArchive archive;
    SilentLoadingProgress progress;
    archive.open(recording, progress);
    int braking = 0; // the demo's hard stop, marked as an event
    // Stops at the first slot with that mark, or at slotCount if none has it, which the assertion
    // below rules out.
    while (braking < archive.slotCount() && archive.slotAt(braking)->eventMark != 0x20)
        ++braking;
    ASSERT_LT(braking, archive.slotCount());

    answer = out() + QStringLiteral("/still.png");
    saveShownPicture(nullptr, {recording, braking});
    ASSERT_EQ(asked.size(), 1u);
    // The frame index is zero-padded to five digits, so slot 37 would be suggested as
    // 0001_001_00037.png.
    EXPECT_EQ(asked[0].suggestedName, QStringLiteral("0001_001_%1.png").arg(braking, 5, 10, QChar('0')));
    QImageReader reader(*answer);
    const QImage saved = reader.read();
    ASSERT_FALSE(saved.isNull()) << reader.errorString().toStdString();
    // Converted to RGB32 first, so only the pixels are compared, not the format the PNG loaded in.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), toQImage(*archive.readFrame(braking)));
    EXPECT_EQ(saved.text(QStringLiteral("Event")), QStringLiteral("1"));
    EXPECT_EQ(saved.text(QStringLiteral("DateTime")), QStringLiteral("2026-11-20T08:15:01+09:00"));
    EXPECT_EQ(saved.text(QStringLiteral("Speed")), QString::number(archive.slotAt(braking)->speed));
    // GX is written with four decimals, so 0.5 would read "0.5000"; Speed uses QString::number's
    // default form.
    EXPECT_EQ(saved.text(QStringLiteral("GX")), QString::number(archive.slotAt(braking)->gX, 'f', 4));

    // A frame index of -1 means no picture is shown, which gives the NoPictureShown warning.
    saveShownPicture(nullptr, {recording, -1});
    EXPECT_EQ(warnings(), QStringList{resourceText(TextId::NoPictureShown)});
    // The missing subfolder is not created, so the write fails and the warning carries the system
    // text for ENOENT.
    answer = out() + QStringLiteral("/missing/still.png");
    saveShownPicture(nullptr, {recording, 0});
    EXPECT_EQ(warnings().back(), resourceText(TextId::SnapshotNotWritten) + '\n' +
                                     fileAndReason(*answer, systemErrorText(ENOENT)));
    // Only the first snapshot exists, so neither failure left a file behind.
    EXPECT_EQ(written(), QStringList{"still.png"});
}

TEST_F(EvidenceCommandsTest, TelemetryIsWhatTheInspectorPrints)
{
    VideoArchive archive;
    SilentLoadingProgress progress;
    archive.open(recording, progress);

    answer = out() + QStringLiteral("/drive.csv");
    // Telemetry covers the whole recording, so the frame index of -1 does not matter here.
    saveRecordingTelemetry(nullptr, {recording, -1});
    QFile csv(*answer);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    EXPECT_EQ(text, telemetryCsv(archive));
    // One line per slot plus the header line.
    EXPECT_EQ(text.count('\n'), archive.slotCount() + 1);
    EXPECT_TRUE(text.startsWith("frame,time,gX,gY,gZ,G,speed,event\n0,2026-11-20T08:15:00+09:00,")) << text.left(80).toStdString();

    answer = out() + QStringLiteral("/missing/drive.csv");
    saveRecordingTelemetry(nullptr, {recording, -1});
    EXPECT_EQ(warnings(), QStringList{resourceText(TextId::TelemetryNotWritten) + '\n' +
                                      fileAndReason(*answer, systemErrorText(ENOENT))});
    // The failed write left no file; only the earlier CSV is there.
    EXPECT_EQ(written(), QStringList{"drive.csv"});
}
