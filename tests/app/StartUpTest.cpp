// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FatalErrorGuard.h"
#include "app/StartUp.h"
#include "errors/Exception.h"
#include "support/QtApp.h"
#include "support/UiRecorders.h"

#include <gtest/gtest.h>

#include <QTimer>

// What start-up settles before the main window: the data version from the
// text table, and (quietly, on any system that names itself) the system.
TEST(StartUp, DataVersionFollowsStrtolRules)
{
    EXPECT_EQ(checkOperatingSystem(), SystemCheck::Supported) << "start-up would warn here";
    struct Case {
        const char16_t* text;
        // The expected major and minor version, or none where the text is refused.
        std::optional<std::pair<int, int>> version;
    } const cases[] = {
        {u"0402", std::pair{4, 2}}, {u"1A2B", std::pair{0x1A, 0x2B}}, {u"  0x0305", std::pair{3, 5}},
        {u"+ff", std::pair{0, 0xFF}}, {u"12345", std::nullopt},        {u"xyz", std::nullopt},
        {u"", std::nullopt},          {u"04zz", std::pair{0, 4}},       {u"FFFF", std::pair{0xFF, 0xFF}},
        {u"-1", std::pair{0xFF, 0xFF}},
    };
    // The text is read as a base-16 number whose high byte is the major and low byte the minor
    // version: "1A2B" gives 0x1A and 0x2B, "04zz" stops at the letters and gives 0 and 4, five
    // digits are refused, and "-1" gives 0xFF twice.
    for (const Case& c : cases) {
        const auto v = parseDataVersion(QString::fromUtf16(c.text));
        // A mismatch ends the test here, since the fields below are read only from a value that
        // came back.
        ASSERT_EQ(v.has_value(), c.version.has_value()) << QString::fromUtf16(c.text).toStdString();
        if (v) {
            EXPECT_EQ(v->major, c.version->first);
            EXPECT_EQ(v->minor, c.version->second);
        }
    }
}

// A second fatal error arriving while the first is handled must neither call the stop callback
// again nor show a box of its own.
TEST(StartUp, FirstFatalErrorStopsFirstIsShownAndEndsTheLoopWithExitCodeOne)
{
    qtApp();
    MessageBoxRecorder boxes;
    int stops = 0;
    // Starts at 1, so the check below fails unless the stop callback ran before any box was
    // recorded.
    std::size_t shownWhenStopped = 1;
    {
        const FatalErrorGuard guard([&] {
            ++stops;
            shownWhenStopped = boxes.shown.size();
        });
        // Posted with a zero timeout, so both errors are handled inside the loop that exec runs.
        QTimer::singleShot(0, [] {
            handleFatalError(std::make_exception_ptr(VideoArchiveException(QStringLiteral("壊れています"))));
            handleFatalError(std::make_exception_ptr(std::bad_alloc())); // the program is already ending
        });
        EXPECT_EQ(QCoreApplication::exec(), 1);
        EXPECT_TRUE(guard.failed());
    }
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(shownWhenStopped, 0u) << "what runs on its own stops before the message shows";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("壊れています"));
    EXPECT_EQ(boxes.shown[0].captionId, 5018);
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes.shown[0].owner, nullptr);
}
