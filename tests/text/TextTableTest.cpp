// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/Exception.h"
#include "text/CodePage.h"
#include "text/SystemErrorText.h"
#include "text/TextTable.h"

#include <gtest/gtest.h>

#include <cerrno>

// Known ids give their text; an id with no entry, including zero, gives an empty string rather
// than failing.
TEST(TextTable, KnownAndMissingIds)
{
    EXPECT_EQ(resourceText(5001), QStringLiteral("KVR-M48C"));
    EXPECT_EQ(resourceText(5510), QStringLiteral("該当データを読み込めません。"));
    EXPECT_EQ(resourceText(5087), QStringLiteral("0402"));
    EXPECT_TRUE(resourceText(5003).isEmpty());
    EXPECT_TRUE(resourceText(0).isEmpty());
    EXPECT_TRUE(resourceText(5086).isEmpty()); // support page: no address
}

TEST(TextTable, LineBreaksAreCarriageReturnLineFeed)
{
    // The stored text keeps Windows line ends, so a match on a lone newline here would fail.
    const QString text = resourceText(5519);
    EXPECT_TRUE(text.contains(QStringLiteral("かかります。\r\nよろしいですか？")));
}

TEST(TextTable, EveryEntrySurvivesTheNarrowRoundTrip)
{
    // Every id in the range, present or not, must give the same text through the narrow path; the
    // id is printed with any failure so the entry can be found.
    for (int id = 5000; id <= 5600; ++id)
        EXPECT_EQ(resourceTextNarrow(id), resourceText(id)) << id;
}

TEST(CodePage, Cp932BothWays)
{
    const QString text = QStringLiteral("データ_0001.DAT");
    // The expected bytes are the CP932 form of the whole string; converting them back must give
    // the original exactly, the ASCII part included.
    const std::string narrow = wideToAnsi(text);
    EXPECT_EQ(narrow, std::string("\x83\x66\x81\x5B\x83\x5E_0001.DAT"));
    EXPECT_EQ(oemToWide(narrow), text);
}

// Each bad input must throw SystemException instead of yielding a replacement character.
TEST(CodePage, InvalidInputIsAnErrorNotASubstitution)
{
    EXPECT_THROW(oemToWide(std::string("\x83")), SystemException);        // cut multi-byte character
    EXPECT_THROW(oemToWide(std::string("A\xFF\xFF")), SystemException);   // not CP932
    EXPECT_THROW(wideToAnsi(QStringLiteral("\u00E9t\u00E9")), SystemException); // é has no CP932 form
}

TEST(SystemErrorText, KnownCodeIsTheSystemTextAndTheExceptionKeepsTheNumber)
{
    // A known errno gives the system's message, and SystemErrorException carries both that message
    // and the number it was built from.
    EXPECT_EQ(systemErrorText(ENOENT), QStringLiteral("No such file or directory"));
    const SystemErrorException denied(EACCES);
    EXPECT_EQ(denied.message(), QStringLiteral("Permission denied"));
    EXPECT_EQ(denied.errorNumber(), EACCES);
}

// The system's own words, never a text that speaks of another system.
TEST(SystemErrorText, UnknownCodeIsTheSystemsOwnWording)
{
    EXPECT_EQ(systemErrorText(98765), QStringLiteral("Unknown error 98765"));
    EXPECT_EQ(systemErrorText(-7), QStringLiteral("Unknown error -7"));
}

TEST(Exceptions, CleanupPointRethrowsTheBaseWithTheSameMessage)
{
    // The outer handlers are ordered subclass first, so a rethrow that kept VideoArchiveException
    // lands in the FAIL branch and only a plain Exception reaches the message check.
    try {
        try {
            throw VideoArchiveException(resourceText(5510));
        } catch (const Exception& e) {
            rethrowAsBase(e);
        }
    } catch (const VideoArchiveException&) {
        FAIL() << "the subclass must not survive a cleanup point";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), resourceText(5510));
    }
}
