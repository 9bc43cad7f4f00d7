// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, TheFirstFileArgumentMadeAbsolute)
{
    const QString cwd = QStringLiteral("/home/user/card");
    struct Case {
        QStringList arguments;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {{"kvr-viewer"}, std::nullopt},
        {{"kvr-viewer", "0001_002.DAT"}, "/home/user/card/0001_002.DAT"},
        {{"kvr-viewer", "../other/./0001_001.DAT"}, "/home/user/other/0001_001.DAT"},
        {{"kvr-viewer", "/media/SD/0001_001.DAT", "second.DAT"}, "/media/SD/0001_001.DAT"},
        {{"kvr-viewer", "--verbose", "a.DAT"}, "/home/user/card/a.DAT"},
        {{"kvr-viewer", "--", "-odd name.DAT"}, "/home/user/card/-odd name.DAT"},
        {{"kvr-viewer", "file:///media/SD/0001%20x.DAT"}, "/media/SD/0001 x.DAT"},
        {{"kvr-viewer", ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(startFileArgument(c.arguments, cwd), c.expected);
    }
}
