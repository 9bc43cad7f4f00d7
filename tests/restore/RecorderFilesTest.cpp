// SPDX-License-Identifier: GPL-3.0-or-later
#include "CabinetFixtures.h"

#include "device/CardFileAttributes.h"
#include "device/FakeCardFileAttributes.h"
#include "errors/Exception.h"
#include "restore/CardTransaction.h"
#include "restore/RecorderFiles.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"

#include <cerrno>

using namespace cabinet_test;

namespace {

// The name the card's copy of the viewer is expected to carry; the first copy test checks that
// viewerNameOnCard() returns it, and every copy is looked for under it in the card folder.
const QString kViewerName = QStringLiteral("KVR-M48C.EXE");

class RecorderFilesTest : public ::testing::Test {
protected:
    // Creates the empty card folder and a program file with the owner execute bit added, so the
    // copy test can check that the bit is carried over to the copy.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(card));
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kProgram);
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }

    // Runs one copy in its own transaction and commits only if copyViewerToCard returns. An
    // IOException's message is returned, so an empty string means the copy succeeded; when it
    // throws, the transaction is left uncommitted and the caller checks what the card holds.
    QString copyFailure(const QString& source)
    {
        try {
            CardTransaction transaction(card);
            copyViewerToCard(transaction, source);
            transaction.commit();
        } catch (const IOException& e) {
            return e.message();
        }
        return QString();
    }

    // 22 bytes repeated 5000 times, 110,000 bytes, beginning like an ELF header.
    const QByteArray kProgram = QByteArray("\x7f" "ELF the viewer itself").repeated(5000);
    // Members are initialised in declaration order: dir must come before the paths built from it,
    // and card before copy.
    TempDir dir;
    const QString card = dir.file(QStringLiteral("card"));
    const QString program = dir.file(QStringLiteral("kvr-viewer"));
    const QString copy = card + '/' + kViewerName;
};

} // namespace

TEST_F(RecorderFilesTest, WithoutTheArchiveNothingIsUnpacked)
{
    try {
        CardTransaction transaction(card);
        extractRecorderFiles(transaction);
        FAIL() << "extracted without an archive";
    } catch (const IOException& e) {
        EXPECT_EQ(e.message(), QString::fromUtf16(u"車載プログラムがバンドルされていないため、展開できません。"));
    }
    // The failed extraction leaves nothing on the card, not even an empty folder.
    EXPECT_EQ(treeOf(card), QStringList());
}

TEST_F(RecorderFilesTest, TheProgramIsCopiedWholeOverAnEarlierProtectedCopy)
{
    EXPECT_EQ(viewerNameOnCard(), kViewerName);
    // The second run copies over the copy the first run protected at its end.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        FakeCardFileAttributes attributes;
        EXPECT_EQ(copyFailure(program), QString());
        // The new copy is left as the copy made it: never protected.
        EXPECT_FALSE(attributes.isProtected(copy));
        EXPECT_EQ(readAll(copy), kProgram);
        EXPECT_TRUE(QFileInfo(copy).isExecutable());
        // The copy keeps the program's modification time as well as its bytes.
        EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(program).lastModified());
        EXPECT_EQ(treeOf(card), QStringList{kViewerName}); // no copy in progress left
        SystemCardFileAttributes().protect(copy);
    }
}

// However it is spelt, the program on the card is not copied onto itself.
TEST_F(RecorderFilesTest, RunFromTheCardItselfCopiesNothing)
{
    ASSERT_TRUE(QFile::copy(program, copy));
    // "drive" is a link to the card, which gives the third spelling of the same file.
    ASSERT_TRUE(QFile::link(card, dir.file(QStringLiteral("drive"))));
    const QString spellings[] = {copy, card + "/../card/" + kViewerName,
                                 dir.file(QStringLiteral("drive/")) + kViewerName};
    for (const QString& running : spellings) {
        SCOPED_TRACE(running.toStdString());
        // For each spelling, the copy reports no error and the file keeps its bytes.
        EXPECT_EQ(copyFailure(running), QString());
        EXPECT_EQ(readAll(copy), kProgram);
        EXPECT_EQ(treeOf(card), QStringList{kViewerName});
    }
}

TEST_F(RecorderFilesTest, AFailedCopyKeepsTheEarlierOneAndLeavesNoPart)
{
    QFile earlier(copy);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier copy");
    earlier.close();

    const QString missing = dir.file(QStringLiteral("no-such-program"));
    // The message joins the text, the program path and the system error text, one per line.
    EXPECT_EQ(copyFailure(missing), resourceText(6254) + '\n' + missing + '\n' + systemErrorText(ENOENT));
    // A program that cannot be read as a file (a folder) fails midway.
    EXPECT_EQ(copyFailure(dir.path()), resourceText(6254) + '\n' + dir.path() + '\n' + systemErrorText(EISDIR));
    EXPECT_EQ(readAll(copy), QByteArray("earlier copy"));
    EXPECT_EQ(treeOf(card), QStringList{kViewerName});
}

TEST_F(RecorderFilesTest, TheArchiveTheProgramCarriesIsUnpacked)
{
    // The cabinet, holding one 1000-byte entry, is the program's archive only while embedded
    // lives.
    const EmbeddedArchive embedded(buildCabinet({{QStringLiteral("A.BIN"), kProgram.left(1000)}}));
    CardTransaction transaction(card);
    // The result lists the absolute path of each file written.
    EXPECT_EQ(extractRecorderFiles(transaction), std::vector<QString>{card + "/A.BIN"});
    transaction.commit();
    EXPECT_EQ(readAll(card + "/A.BIN"), kProgram.left(1000));
}
