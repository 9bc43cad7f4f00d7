// SPDX-License-Identifier: GPL-3.0-or-later
// kvr-tool restore: the card restore without its questions.

#include "ToolRun.h"

#include "restore/CabinetFixtures.h"
#include "text/TextTable.h"

using namespace cabinet_test;

namespace {

class RestoreCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    const QString card = dir.file(QStringLiteral("card"));
    const QString cabinet = dir.file(QStringLiteral("t.cab"));
    const QString drecIni = card + QStringLiteral("/DREC.INI");
};

} // namespace

TEST_F(RestoreCommandTest, RestoresFromTheGivenArchiveAndKeepsTheSettings)
{
    if (!QFileInfo::exists(QFileInfo(QStringLiteral(KVR_TOOL)).path() + "/kvr-viewer"))
        GTEST_SKIP() << "no viewer beside kvr-tool in this build";
    ASSERT_TRUE(QDir(card).mkdir(QStringLiteral("SUB")));
    const ToolRun run = runTool({QStringLiteral("restore"), card, QStringLiteral("--archive"), cabinet});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out), resourceText(5063) + '\n');
    EXPECT_EQ(treeOf(card), (QStringList{"A.BIN", "DREC.INI", "KVR-M48C.EXE", "SUB", "SUB/B.BIN"}));
    EXPECT_EQ(readAll(drecIni), QByteArray("the user's own settings"));
    EXPECT_EQ(readAll(card + "/SUB/B.BIN"), QByteArray("second"));
}

TEST_F(RestoreCommandTest, ReportsWhatFailedAndWritesTheStandardSettings)
{
    // Without SUB the archive cannot go onto the card.
    const ToolRun run =
        runTool({QStringLiteral("restore"), card, QStringLiteral("--standard-settings"), QStringLiteral("--archive"), cabinet});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(run.out), resourceText(5064) + '\n');
    EXPECT_EQ(QString::fromUtf8(run.err), resourceText(5035) + '\n');
    EXPECT_EQ(treeOf(card), QStringList{"DREC.INI"});
    EXPECT_EQ(readAll(drecIni).size(), 48);

    EXPECT_EQ(runTool({QStringLiteral("restore"), card, QStringLiteral("--archive")}).exitCode, 2);
    EXPECT_EQ(runTool({QStringLiteral("restore"), card, QStringLiteral("--no-such-option")}).exitCode, 2);
    const ToolRun noArchive = runTool({QStringLiteral("restore"), card});
    EXPECT_EQ(noArchive.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(noArchive.err), resourceText(5006) + '\n');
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
        for (const char* name : {"KVR_LANG", "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        for (const QString& variable : c.locale)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        const ToolRun noArchive = runTool({QStringLiteral("restore"), card}, environment);
        EXPECT_EQ(QString::fromUtf8(noArchive.err), resourceText(5006, c.language) + '\n') << c.locale.join(' ').toStdString();
    }
}
