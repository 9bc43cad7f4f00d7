// SPDX-License-Identifier: GPL-3.0-or-later
#include "CabinetFixtures.h"

#include "device/FakeCardFileAttributes.h"
#include "errors/Exception.h"
#include "restore/CabinetError.h"
#include "restore/CabinetExtractor.h"
#include "restore/CabinetNames.h"
#include "restore/CardTransaction.h"
#include "text/TextTable.h"

#include <QDateTime>
#include <QtEndian>

#include <optional>

using namespace cabinet_test;

namespace {

// Repeated text gives files of 19 * 300 = 5700 bytes for A and 16 * 50 = 800 bytes for B.
const QByteArray kA = QByteArray("recorder program A\n").repeated(300);
const QByteArray kB = QByteArray("settings page B\n").repeated(50);

// Unpacks the cabinet onto the card and commits.
std::vector<QString> restoreFrom(const QByteArray& cabinet, const QString& card)
{
    // If extractCabinet throws, commit is never reached. The failure tests below then expect the
    // card to hold no written files and no new folders.
    CardTransaction transaction(card);
    std::vector<QString> written = extractCabinet(bytesOf(cabinet), transaction);
    transaction.commit();
    return written;
}

// Returns the IOException message. If the restore succeeds, it returns a fixed text that can equal
// no expected error. Other exception types are not caught.
QString failureOf(const QByteArray& cabinet, const QString& card)
{
    try {
        restoreFrom(cabinet, card);
    } catch (const IOException& e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

// Some failure messages run over several lines, as the hostile-name test shows; the error text
// itself is the first line.
QString firstLine(const QString& text)
{
    return text.section(QChar('\n'), 0, 0);
}

class CabinetExtractorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(card)); }

    QByteArray twoFiles() const
    {
        // The first test expects A.BIN to carry the date 2024-05-01 10:20:30. B.BIN sits in a
        // subfolder and has its own date.
        return buildCabinet({{QStringLiteral("A.BIN"), kA}, {QStringLiteral("SUB/B.BIN"), kB, "2023-12-31 23:59:58"}});
    }

    TempDir dir;
    // The card is a folder of its own, so that anything written beside it shows.
    const QString card = dir.file(QStringLiteral("card"));
};

} // namespace

TEST(CabinetErrorTextTest, EachCodeHasItsTextAndAnyOtherIsUndefined)
{
    // Codes 0 to 11 map in order onto resource texts 5027 to 5038.
    for (int code = 0; code <= 11; ++code)
        EXPECT_EQ(cabinetErrorText(code), resourceText(5027 + code)) << code;
    EXPECT_EQ(cabinetErrorText(CabinetError::TargetFile), QString::fromUtf16(u"ターゲットファイルの書き込みに失敗しました。"));
    // Any code outside 0..11 gives the fixed undefined-error text rather than a neighbouring
    // resource.
    for (const int code : {-1, 12, 1000})
        EXPECT_EQ(cabinetErrorText(code), QString::fromUtf16(u"未定義のエラーです。")) << code;
}

TEST(CabinetNamesTest, NamesStayInsideTheFolder)
{
    struct Case {
        const char* stored;
        bool utf8;
        std::optional<QString> path;
    };
    // Accepted names have their backslashes turned into slashes. Refused are an empty name, any ..
    // or . component, a leading slash or backslash, a drive letter with or without a separator, an
    // empty component from doubled separators, a trailing separator, and bytes that are not valid
    // in the name's encoding.
    const Case cases[] = {
        {"A.BIN", false, u"A.BIN"_qs},
        {"SUB\\B.BIN", false, u"SUB/B.BIN"_qs},
        // CP932: 表 ends in a backslash byte and is still one name.
        {"\x95\x5C.BIN", false, u"表.BIN"_qs},
        {"\x98\x5E\x89\xE6.BIN", false, u"録画.BIN"_qs},
        {"\xE9\x8C\xB2\xE7\x94\xBB.BIN", true, u"録画.BIN"_qs},
        {"", false, std::nullopt},
        {"..\\x.bin", false, std::nullopt},
        {"\\tmp\\x.bin", false, std::nullopt},
        {"/tmp/x.bin", false, std::nullopt},
        {"C:\\x.bin", false, std::nullopt},
        {"C:x.bin", false, std::nullopt},
        {"SUB\\..\\..\\x.bin", false, std::nullopt},
        {"SUB/../../x.bin", false, std::nullopt},
        {".\\x.bin", false, std::nullopt},
        {"SUB\\\\x.bin", false, std::nullopt},
        {"SUB\\", false, std::nullopt},
        {"..", false, std::nullopt},
        {"\x81.BIN", false, std::nullopt},      // half a CP932 character
        {"\xFF\xFE.BIN", true, std::nullopt},   // not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(cabinetNameToRelativePath(c.stored, c.utf8), c.path);
    }
}

TEST_F(CabinetExtractorTest, UnpacksEveryFileDatedAndProtectedAndAgainOverTheProtectedOnes)
{
    ASSERT_TRUE(QDir(card).mkdir(QStringLiteral("SUB")));
    const QByteArray cabinet = twoFiles();
    // The second run writes over files the first run left protected. It must still succeed and set
    // the same contents, dates and protection.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        FakeCardFileAttributes attributes;
        const std::vector<QString> written = restoreFrom(cabinet, card);
        const QString a = card + "/A.BIN", b = card + "/SUB/B.BIN";
        EXPECT_EQ(written, (std::vector<QString>{a, b}));
        EXPECT_EQ(readAll(a), kA);
        EXPECT_EQ(readAll(b), kB);
        // The recorded clock figures read as local time.
        EXPECT_EQ(QFileInfo(a).lastModified(), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::LocalTime));
        EXPECT_EQ(QFileInfo(b).lastModified(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58), Qt::LocalTime));
        EXPECT_TRUE(attributes.isProtected(a));
        EXPECT_TRUE(attributes.isProtected(b));
        // Nothing appears on the card beyond the two files and the folder that already existed.
        EXPECT_EQ(treeOf(card), (QStringList{"A.BIN", "SUB", "SUB/B.BIN"}));
    }
}

TEST_F(CabinetExtractorTest, MissingFoldersAreMadeAndGoAgainWhenTheRestoreFails)
{
    const QByteArray deep = buildCabinet({{"A.BIN", kA}, {"SUB/DEEP/C.BIN", kB}});
    restoreFrom(deep, card);
    EXPECT_EQ(treeOf(card), (QStringList{"A.BIN", "SUB", "SUB/DEEP", "SUB/DEEP/C.BIN"}));
    EXPECT_EQ(readAll(card + "/SUB/DEEP/C.BIN"), kB);

    // Starts from an empty card so that any folders left by the failed run would show.
    ASSERT_TRUE(QDir(card).removeRecursively() && QDir().mkpath(card));
    // Cutting the last 10 bytes makes the cabinet corrupt. SUB and SUB/DEEP, which the first
    // restore created, and A.BIN must all be gone afterwards.
    EXPECT_EQ(firstLine(failureOf(deep.left(deep.size() - 10), card)), cabinetErrorText(CabinetError::CorruptCabinet));
    EXPECT_EQ(treeOf(card), QStringList());
}

// The hostile name comes after a good one and is refused, by name, before
// anything is written.
TEST_F(CabinetExtractorTest, HostileNamesWriteNothingAnywhere)
{
    ASSERT_TRUE(QDir(card).mkdir(QStringLiteral("SUB")));
    const QByteArray hostile[] = {"..\\x.bin", "\\tmp\\x.bin", "C:\\x.bin", "SUB\\..\\..\\x.bin", "/tmp/x.bin"};
    const QString outside = QDir::tempPath() + "/x.bin";
    const bool outsideExisted = QFileInfo::exists(outside);
    for (const QByteArray& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        // The placeholder has the same byte length as the hostile name, so withName can swap the
        // name in without moving any offset in the cabinet.
        const QByteArray placeholder(name.size(), 'n');
        const QByteArray cabinet = withName(buildCabinet({{"A.BIN", kA}, {QString::fromLatin1(placeholder), kB}}),
                                            placeholder, name);
        // The message has three lines: the target-file error, the refused name as stored, and
        // resource text 6250.
        EXPECT_EQ(failureOf(cabinet, card), cabinetErrorText(CabinetError::TargetFile) + '\n' +
                                                QString::fromLatin1(name) + '\n' + resourceText(6250));
        // Checked from the temporary folder above the card: not even the good A.BIN, which comes
        // before the hostile name, was written.
        EXPECT_EQ(treeOf(dir.path()), (QStringList{"card", "card/SUB"}));
        EXPECT_EQ(QFileInfo::exists(outside), outsideExisted);
    }
}

TEST_F(CabinetExtractorTest, DamagedOrForeignCabinetsLeaveNothing)
{
    const QByteArray good = buildCabinet({{"A.BIN", kA}, {"B.BIN", kB}});
    QByteArray damagedData = good;
    // Flipping bits 20 bytes before the end damages compressed data, which shows only when that
    // data is decompressed.
    damagedData[damagedData.size() - 20] = static_cast<char>(damagedData[damagedData.size() - 20] ^ 0x55);
    // The second file's stored size reaches past what its folder holds.
    QByteArray oversized = good;
    // In the CAB header, the 32-bit value at offset 16 is the offset of the first file entry.
    const int filesAt = qFromLittleEndian<std::uint32_t>(good.constData() + 16);
    // A file entry ends with its NUL-terminated name. So 6 bytes past the start of "A.BIN" is the
    // start of the next entry, whose first field is the 32-bit uncompressed file size.
    const qsizetype secondEntry = good.indexOf(QByteArray("A.BIN") + '\0', filesAt) + 6;
    // 0x00100000 is 1 MiB, far more than the 6500 bytes the folder holds.
    qToLittleEndian<std::uint32_t>(0x00100000, oversized.data() + secondEntry);
    struct Case {
        const char* defect;
        QByteArray cabinet;
        int error;
    };
    const Case cases[] = {
        {"not a cabinet", QByteArray("MZ just a program, no cabinet at all").repeated(20), CabinetError::NotACabinet},
        {"empty", QByteArray(), CabinetError::CorruptCabinet},
        {"cut short", good.left(good.size() / 2), CabinetError::CorruptCabinet},
        {"damaged data block", damagedData, CabinetError::DecompressionFailed},
        {"size beyond the data", oversized, CabinetError::DecompressionFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defect);
        EXPECT_EQ(firstLine(failureOf(c.cabinet, card)), cabinetErrorText(c.error));
        // For every defect, the card must end up as empty as it started.
        EXPECT_EQ(treeOf(card), QStringList());
    }
}

TEST_F(CabinetExtractorTest, ACodePageNameComesOutAsItsJapaneseName)
{
    // 録画.BIN in CP932 is as long as ABCD.BIN; gcab flags no ASCII name as UTF-8.
    const QByteArray cabinet = withName(buildCabinet({{"ABCD.BIN", kA}}), "ABCD.BIN", "\x98\x5E\x89\xE6.BIN");
    restoreFrom(cabinet, card);
    EXPECT_EQ(treeOf(card), QStringList{u"録画.BIN"_qs});
    EXPECT_EQ(readAll(card + u"/録画.BIN"_qs), kA);
}

TEST_F(CabinetExtractorTest, AFlaggedUtf8NameIsReadAsUtf8)
{
    // Unlike the code-page test, this name is not patched after building, so it keeps the flag the
    // builder gave it.
    const QByteArray cabinet = buildCabinet({{u"録画.BIN"_qs, kB}});
    restoreFrom(cabinet, card);
    EXPECT_EQ(treeOf(card), QStringList{u"録画.BIN"_qs});
}

// Far beyond the 259 characters of the old path buffers.
TEST_F(CabinetExtractorTest, LongPathsAreNeverCut)
{
    QString deep = card;
    // Six levels of a slash plus 60 letters add 366 characters to the card path, beyond the 300
    // asserted below.
    for (int level = 0; level < 6; ++level)
        deep += '/' + QString(60, QChar('a' + level));
    ASSERT_TRUE(QDir().mkpath(deep + "/SUB"));
    ASSERT_GT(deep.size(), 300);
    const std::vector<QString> written = restoreFrom(twoFiles(), deep);
    // The returned paths carry the full deep prefix, with nothing cut off.
    EXPECT_EQ(written, (std::vector<QString>{deep + "/A.BIN", deep + "/SUB/B.BIN"}));
    EXPECT_EQ(readAll(deep + "/SUB/B.BIN"), kB);
}
