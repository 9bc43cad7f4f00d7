// SPDX-License-Identifier: GPL-3.0-or-later
// kvr-tool restore: the card restore without its questions.

#include "ToolRun.h"

#include "restore/CabinetFixtures.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace cabinet_test;

namespace {

// kvr-tool started as a child of its own, so that a test can signal it and
// see how it ended.
class ToolChild {
public:
    // Builds argv from byte strings kept alive in strings and spawns with this process's own
    // environment; a failed spawn is a test failure.
    explicit ToolChild(const QStringList& arguments)
    {
        std::vector<QByteArray> strings{QByteArray(KVR_TOOL)};
        for (const QString& argument : arguments)
            strings.push_back(QFile::encodeName(argument));
        std::vector<char*> argv;
        for (QByteArray& s : strings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    }
    // A child not yet reaped is killed and waited for, so no test leaves a running restore behind.
    ~ToolChild()
    {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    // Copies are refused: two owners would both try to kill and reap the same pid.
    ToolChild(const ToolChild&) = delete;
    ToolChild& operator=(const ToolChild&) = delete;

    // Polls without blocking and keeps the status once reaped, since a second waitpid on that pid
    // would fail.
    bool running()
    {
        int status = 0;
        if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = status;
        return !status_;
    }
    void kill(int signal) { ::kill(pid_, signal); }
    int wait()
    {
        int status = 0;
        if (!status_ && ::waitpid(pid_, &status, 0) == pid_)
            status_ = status;
        // Returns -1 when waitpid fails and no status was ever kept.
        return status_.value_or(-1);
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// A file the restore is writing under a temporary name, once it holds data.
bool restoreWritingIn(const QString& folder)
{
    // Hidden is needed because the names begin with a dot; empty files are skipped, so the signal
    // comes only once data is being written.
    for (const QFileInfo& info :
         QDir(folder).entryInfoList({QStringLiteral(".kvr-restore-*")}, QDir::Files | QDir::Hidden | QDir::System))
        if (info.size() > 0)
            return true;
    return false;
}

class RestoreCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a card folder holding only DREC.INI, with content the restore must keep,
        // and a cabinet of two files, one of them in SUB.
        ASSERT_TRUE(QDir().mkpath(card));
        QFile cab(cabinet);
        ASSERT_TRUE(cab.open(QIODevice::WriteOnly));
        cab.write(buildCabinet({{QStringLiteral("A.BIN"), "first"}, {QStringLiteral("SUB/B.BIN"), "second"}}));
        cab.close();
        QFile settings(drecIni);
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("the user's own settings");
    }

    TempDir dir;
    // Declared after dir, so dir exists when these paths are built from it.
    const QString card = dir.file(QStringLiteral("card"));
    const QString cabinet = dir.file(QStringLiteral("t.cab"));
    const QString drecIni = card + QStringLiteral("/DREC.INI");
};

} // namespace

TEST_F(RestoreCommandTest, RestoresFromTheGivenArchiveAndKeepsTheSettings)
{
    // When kvr-viewer is not beside kvr-tool, the test is skipped rather than failed.
    if (!QFileInfo::exists(QFileInfo(QStringLiteral(KVR_TOOL)).path() + "/kvr-viewer"))
        GTEST_SKIP() << "no viewer beside kvr-tool in this build";
    ASSERT_TRUE(QDir(card).mkdir(QStringLiteral("SUB")));
    const ToolRun run = runTool({QStringLiteral("restore"), card, QStringLiteral("--archive"), cabinet});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out), resourceText(5063) + '\n');
    // The tree holds the archive's files, the settings file and KVR-M48C.EXE, which the cabinet
    // does not contain.
    EXPECT_EQ(treeOf(card), (QStringList{"A.BIN", "DREC.INI", "KVR-M48C.EXE", "SUB", "SUB/B.BIN"}));
    EXPECT_EQ(readAll(drecIni), QByteArray("the user's own settings"));
    EXPECT_EQ(readAll(card + "/SUB/B.BIN"), QByteArray("second"));
}

TEST_F(RestoreCommandTest, ReportsWhatFailedAndWritesTheStandardSettings)
{
    // A file named SUB stands where the archive needs a folder.
    QFile sub(card + "/SUB");
    ASSERT_TRUE(sub.open(QIODevice::WriteOnly));
    sub.close();
    // SUB as a plain file makes creating the folder fail with ENOTDIR; the error text is the
    // message, the path and the system's reason.
    const ToolRun run =
        runTool({QStringLiteral("restore"), card, QStringLiteral("--standard-settings"), QStringLiteral("--archive"), cabinet});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(run.out), resourceText(5064) + '\n');
    EXPECT_EQ(QString::fromUtf8(run.err), resourceText(5035) + '\n' + card + "/SUB\n" + systemErrorText(ENOTDIR) + '\n');
    // Nothing from the archive is left, A.BIN included, yet --standard-settings still replaces
    // DREC.INI with the 48-byte standard file.
    EXPECT_EQ(treeOf(card), (QStringList{"DREC.INI", "SUB"}));
    EXPECT_EQ(readAll(drecIni).size(), 48);

    // --archive with no value and an unknown option are usage errors, exit 2; no archive at all is
    // a refusal, exit 1.
    EXPECT_EQ(runTool({QStringLiteral("restore"), card, QStringLiteral("--archive")}).exitCode, 2);
    EXPECT_EQ(runTool({QStringLiteral("restore"), card, QStringLiteral("--no-such-option")}).exitCode, 2);
    const ToolRun noArchive = runTool({QStringLiteral("restore"), card});
    EXPECT_EQ(noArchive.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(noArchive.err), resourceText(5006) + '\n');
}
// Ended in the middle of a large file: SIGTERM leaves the card as it was;
// SIGKILL at worst leaves files of the restore's temporary name, which the
// next restore removes.
TEST_F(RestoreCommandTest, ASignalInTheMiddleOfAFileLeavesTheCardAsItWas)
{
    const QString bigCabinet = dir.file(QStringLiteral("big.cab"));
    {
        QFile cab(bigCabinet);
        ASSERT_TRUE(cab.open(QIODevice::WriteOnly));
        // 21 bytes repeated five million times, about 105 MB, so the write lasts long enough to be
        // interrupted.
        cab.write(buildCabinet({{QStringLiteral("A.BIN"), "first"},
                                {QStringLiteral("BIG.BIN"), QByteArray("a large program file\n").repeated(5'000'000)}}));
    }
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        QDir(card).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(card));
        QFile old(card + "/BIG.BIN");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old large file");
        old.close();
        // The old BIG.BIN is made read-only for its owner; the snapshot taken after it records the
        // card as it must be found again.
        ASSERT_TRUE(old.setPermissions(QFile::ReadOwner));
        const Snapshot before = snapshotOf(card);

        ToolChild tool({QStringLiteral("restore"), card, QStringLiteral("--archive"), bigCabinet});
        QElapsedTimer waited;
        waited.start();
        // Waits until a temporary file holds data, polling every 500 µs for at most 60 s; if the
        // tool has already ended, the assert below fails.
        while (!restoreWritingIn(card) && tool.running() && waited.elapsed() < 60000)
            QThread::usleep(500);
        ASSERT_TRUE(tool.running()) << "the restore ended before it could be interrupted";
        tool.kill(signal);
        const int status = tool.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;

        Snapshot after = snapshotOf(card);
        // After SIGKILL at least one temporary file must remain; once those are removed, the card
        // must match the snapshot.
        if (signal == SIGKILL) {
            EXPECT_GT(after.removeIf([](const auto& file) { return file.key().startsWith(".kvr-restore-"); }), 0);
        }
        EXPECT_EQ(after, before);
    }
    // The next restore, whatever becomes of it, starts by removing them.
    runTool({QStringLiteral("restore"), card, QStringLiteral("--archive"), cabinet});
    // After the unchecked restore run, no entry with the temporary name may remain.
    EXPECT_EQ(QDir(card).entryList({QStringLiteral(".kvr-restore-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

TEST_F(RestoreCommandTest, MessagesFollowTheDesktopLanguage)
{
    const struct {
        QStringList locale;
        Language language;
    } cases[] = {
        {{u"LANG=en_US.UTF-8"_qs}, Language::English},
        {{u"LANG=de_DE.UTF-8"_qs}, Language::English},
        {{u"LANG=ja_JP.UTF-8"_qs}, Language::Japanese},
        {{u"LANG=C"_qs}, Language::Japanese},
        {{}, Language::Japanese},
        {{u"LANG=ja_JP.UTF-8"_qs, u"KVR_LANG=en"_qs}, Language::English},
        {{u"LANG=en_US.UTF-8"_qs, u"KVR_LANG=ja"_qs}, Language::Japanese},
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment = withoutDisplay();
        // Every locale variable is cleared first, so the case's own settings alone decide the
        // language.
        for (const char* name : {"KVR_LANG", "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        for (const QString& variable : c.locale)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        const ToolRun noArchive = runTool({QStringLiteral("restore"), card}, environment);
        // Japanese, C and no locale give Japanese; other languages, German included, give English;
        // KVR_LANG overrides LANG either way.
        EXPECT_EQ(QString::fromUtf8(noArchive.err), resourceText(5006, c.language) + '\n') << c.locale.join(' ').toStdString();
    }
}
