#include "CabinetFixtures.h"

#include "device/CardFile.h"
#include "files/FileReplacement.h"
#include "restore/CabinetError.h"
#include "restore/CardRestore.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"


#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cabinet_test;

namespace {

const QByteArray kOldA("old A, the card's own");
const QByteArray kOldB("old B, read-only");
const QByteArray kOldViewer("the viewer copied last time");
const QByteArray kNewA = QByteArray("new program A\n").repeated(1500);
const QByteArray kNewB = QByteArray("new program B\n").repeated(1500);
// Bytes that do not compress, far more than the decompressor reads ahead:
// a cabinet cut at its end fails in this file, after the others.
QByteArray incompressible(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}
const QByteArray kNewC = incompressible(84000);
const QByteArray kProgram = QByteArray("\x7f" "ELF the viewer").repeated(2000);

void writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
    file.close();
    if (permissions) {
        ASSERT_TRUE(file.setPermissions(permissions));
    }
}

// Makes the `count`th call of `step` fail with `error` while it lives.
class StepFault {
public:
    StepFault(WriteStep step, int count, int error)
        : previous_(setWriteFault([=, calls = 0](WriteStep asked) mutable {
              return asked == step && ++calls == count ? error : 0;
          }))
    {
    }
    ~StepFault() { setWriteFault(previous_); }
    StepFault(const StepFault&) = delete;
    StepFault& operator=(const StepFault&) = delete;

private:
    WriteFault previous_;
};

// A card as a user has it: the files a restore replaces (B read-only, as an
// earlier restore left it) and, outside the card, a read-only file of the
// same name that nothing may reach.
class RestoreTransactionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        good_ = new QByteArray(buildCabinet({{"A.BIN", kNewA}, {"SUB/B.BIN", kNewB}, {"C.BIN", kNewC}}));
    }
    static void TearDownTestSuite() { delete std::exchange(good_, nullptr); }

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(outside));
        writeFile(outside + "/B.BIN", "outside the card", QFile::ReadOwner | QFile::ReadGroup);
        writeFile(program, kProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        resetCard();
    }

    void resetCard()
    {
        QDir(card).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(card + "/SUB"));
        writeFile(card + "/A.BIN", kOldA);
        writeFile(card + "/SUB/B.BIN", kOldB, QFile::ReadOwner | QFile::ReadGroup);
        writeFile(card + "/KVR-M48C.EXE", kOldViewer);
    }

    QStringList restore(const QByteArray& cabinet, const QString& programPath)
    {
        writeFile(archive, cabinet);
        return restoreCardFiles({card, false, archive, programPath});
    }
    QStringList restore(const QByteArray& cabinet) { return restore(cabinet, program); }

    static const QByteArray& good() { return *good_; }

    TempDir dir;
    const QString card = dir.file(QStringLiteral("card"));
    const QString outside = dir.file(QStringLiteral("outside"));
    const QString program = dir.file(QStringLiteral("kvr-viewer"));
    const QString archive = dir.file(QStringLiteral("t.cab"));

private:
    static inline QByteArray* good_ = nullptr;
};

QString failure(int textId, const QString& file, const QString& reason = {})
{
    return resourceText(textId) + '\n' + file + (reason.isEmpty() ? QString() : '\n' + reason);
}

QString failure(int textId, const QString& file, int error)
{
    return failure(textId, file, systemErrorText(error));
}

} // namespace

TEST_F(RestoreTransactionTest, ReplacesTheOldFilesWholeAndLeavesNothingElse)
{
    // Leftovers of a restore ended by SIGKILL, one of them read-only.
    writeFile(card + "/.kvr-restore-AB12CD34", "half a file");
    writeFile(card + "/SUB/.kvr-restore-EF56GH78", "the old B, moved aside", QFile::ReadOwner);

    EXPECT_EQ(restore(good()), QStringList());
    EXPECT_EQ(treeOf(card), (QStringList{"A.BIN", "C.BIN", "KVR-M48C.EXE", "SUB", "SUB/B.BIN"}));
    EXPECT_EQ(readAll(card + "/A.BIN"), kNewA);
    EXPECT_EQ(readAll(card + "/SUB/B.BIN"), kNewB);
    EXPECT_EQ(readAll(card + "/KVR-M48C.EXE"), kProgram);
    EXPECT_FALSE(QFileInfo(card + "/SUB/B.BIN").permissions() & QFile::WriteOwner);
    EXPECT_TRUE(QFileInfo(card + "/KVR-M48C.EXE").permissions() & QFile::ExeOwner);
}

// Whatever fails, and wherever, the card keeps every file it had, byte for
// byte and with its permissions, gains no folder and no temporary file, and
// nothing outside it changes. Each row fails after good files were staged.
TEST_F(RestoreTransactionTest, AnyFailureLeavesTheCardAsItWas)
{
    // Good files, then one stored under `name`.
    const auto withThird = [](const QByteArray& name) {
        const QByteArray placeholder(name.size(), 'n');
        return withName(buildCabinet({{"A.BIN", kNewA}, {"SUB/B.BIN", kNewB}, {QString(placeholder), kNewC}}),
                        placeholder, name);
    };
    const QByteArray withDeepThird = buildCabinet({{"A.BIN", kNewA}, {"SUB/B.BIN", kNewB}, {"NEW/DEEP/C.BIN", kNewC}});
    const QString missingProgram = dir.file(QStringLiteral("no-such-viewer"));
    const int kTarget = 5035;

    struct Case {
        const char* what;
        QByteArray cabinet;
        std::function<void()> prepare;     // after the card is laid out
        std::optional<WriteStep> step; // made to fail, with EIO, at call `count`
        int count;
        QString expected;
        QString programPath = {};
    };
    const Case cases[] = {
        {"cabinet cut short in its last file", withDeepThird.left(withDeepThird.size() - 40), {}, {}, 0,
         failure(CabinetError::CorruptCabinet + 5027, card + "/NEW/DEEP/C.BIN")},
        {"refused name after good ones", withThird("..\\C.BIN"), {}, {}, 0,
         failure(kTarget, "..\\C.BIN", resourceText(6250))},
        {"the same name twice", withThird("sub\\b.bin"), {}, {}, 0,
         failure(kTarget, "sub\\b.bin", resourceText(6251))},
        {"a file named as a folder", withThird("A.BIN\\CC"), {}, {}, 0,
         failure(kTarget, "A.BIN\\CC", resourceText(6251))},
        {"a write fails in the second file", good(), {}, WriteStep::Write, 2,
         failure(kTarget, card + "/SUB/B.BIN", EIO)},
        {"a sync fails in the last file", withDeepThird, {}, WriteStep::Sync, 3,
         failure(kTarget, card + "/NEW/DEEP/C.BIN", EIO)},
        {"a rename fails after two files are in place", good(), {}, WriteStep::Rename, 3,
         failure(kTarget, card + "/C.BIN", EIO)},
        {"syncing the folders fails with every file in place", withDeepThird, {}, WriteStep::SyncFolder, 2,
         failure(kTarget, card + "/SUB", EIO)},
        {"a folder on the card is a link out of it", good(),
         [&] { ASSERT_TRUE(QDir(card + "/SUB").removeRecursively() && QFile::link(outside, card + "/SUB")); }, {}, 0,
         failure(kTarget, card + "/SUB", resourceText(6252))},
        {"a target is a link", good(), [&] { ASSERT_TRUE(QFile::link(outside + "/B.BIN", card + "/C.BIN")); }, {}, 0,
         failure(kTarget, card + "/C.BIN", resourceText(6252))},
        {"a target is a folder", good(), [&] { ASSERT_TRUE(QDir(card).mkdir("C.BIN")); }, {}, 0,
         failure(kTarget, card + "/C.BIN", EISDIR)},
        {"a folder's name is taken by a file", withDeepThird, [&] { writeFile(card + "/NEW", "a file"); }, {}, 0,
         failure(kTarget, card + "/NEW", ENOTDIR)},
        {"the viewer cannot be read", good(), {}, {}, 0, failure(6254, missingProgram, ENOENT), missingProgram},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetCard();
        if (c.prepare)
            c.prepare();
        const Snapshot before = snapshotOf(card);
        const Snapshot outsideBefore = snapshotOf(outside);
        std::optional<StepFault> fault;
        if (c.step)
            fault.emplace(*c.step, c.count, EIO);
        EXPECT_EQ(restore(c.cabinet, c.programPath.isEmpty() ? program : c.programPath).join("\n\n").toStdString(),
                  c.expected.toStdString());
        EXPECT_EQ(snapshotOf(card), before);
        EXPECT_EQ(snapshotOf(outside), outsideBefore);
    }
}

// What the handler below saw of one file when the signal reached it. The
// restore raises the signal again itself, on this thread, once it has
// undone its work: the handler runs at that known point.
namespace {
QString gWatchedFile;
QByteArray gSeenAtDelivery;

void noteWatchedFile(int)
{
    gSeenAtDelivery = readAll(gWatchedFile);
}
} // namespace

// SIGTERM while the files go in place: those already there give way to the
// old ones again, and only then does the signal reach the handler that was
// there before the restore.
TEST_F(RestoreTransactionTest, ATerminationSignalWhileFilesGoInPlaceUndoesThemBeforeItIsDelivered)
{
    gWatchedFile = card + "/A.BIN";
    gSeenAtDelivery.clear();
    struct sigaction handler {}, previous {};
    handler.sa_handler = noteWatchedFile;
    sigemptyset(&handler.sa_mask);
    ASSERT_EQ(::sigaction(SIGTERM, &handler, &previous), 0);

    const Snapshot before = snapshotOf(card);
    int renames = 0;
    const WriteFault fault = setWriteFault([&](WriteStep step) {
        if (step == WriteStep::Rename && ++renames == 2)
            ::raise(SIGTERM); // A is in place by now
        return 0;
    });
    EXPECT_EQ(restore(good()), QStringList{resourceText(5038)});
    setWriteFault(fault);
    ::sigaction(SIGTERM, &previous, nullptr);

    EXPECT_EQ(snapshotOf(card), before);
    EXPECT_EQ(gSeenAtDelivery, kOldA);
}

// A small tmpfs mounted over a folder while it lives.
class SmallTmpfs {
public:
    SmallTmpfs(const QString& folder, const char* size) : folder_(QFile::encodeName(folder))
    {
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, size) == 0;
        error_ = errno;
    }
    ~SmallTmpfs()
    {
        if (mounted_)
            ::umount(folder_.constData());
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    int error() const { return error_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
    int error_ = 0;
};

// A real full card (mounting needs root): either the cabinet or, after it,
// the viewer's copy runs out of room.
TEST_F(RestoreTransactionTest, AFullCardKeepsItsFilesAndSaysWhichFileDidNotFit)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QByteArray big = QByteArray("program data that does not fit\n").repeated(4000);
    const QString bigProgram = dir.file(QStringLiteral("big-viewer"));
    writeFile(bigProgram, big, QFile::ReadOwner | QFile::ExeOwner);
    struct Case {
        const char* what;
        QByteArray cabinet;
        QString programPath;
        QString expected;
    };
    const Case cases[] = {
        {"the cabinet does not fit", buildCabinet({{"A.BIN", kNewA}, {"SUB/B.BIN", big}}), program,
         failure(5035, card + "/SUB/B.BIN", ENOSPC)},
        {"the viewer does not fit", buildCabinet({{"A.BIN", kNewA}}), bigProgram,
         failure(6254, card + "/KVR-M48C.EXE", ENOSPC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(card).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(card));
        const SmallTmpfs tmpfs(card, "size=96k");
        if (!tmpfs.mounted())
            GTEST_SKIP() << "no tmpfs here: " << systemErrorText(tmpfs.error()).toStdString();
        ASSERT_TRUE(QDir(card).mkdir("SUB"));
        writeFile(card + "/A.BIN", kOldA);
        writeFile(card + "/SUB/B.BIN", kOldB, QFile::ReadOwner);
        const Snapshot before = snapshotOf(card);
        EXPECT_EQ(restore(c.cabinet, c.programPath).join("\n\n").toStdString(), c.expected.toStdString());
        EXPECT_EQ(snapshotOf(card), before);
    }
}
