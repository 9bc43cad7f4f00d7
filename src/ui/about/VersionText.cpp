// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/VersionText.h"

#include "resources/ProgramVersion.h"
#include "text/TextTable.h"

QString versionTextOf(const std::optional<QString>& fileVersion)
{
    if (!fileVersion)
        return resourceText(TextId::NoVersionInformation);
    QString text;
    int commas = 0;
    // Anything but digits and commas, such as spaces, is dropped: "2, 10, 3, 7" gives "2.10.3",
    // the third comma ending the loop before a dot is added.
    for (const QChar c : *fileVersion) {
        if (c >= u'0' && c <= u'9') {
            text += c;
        } else if (c == u',') {
            if (++commas == 3)
                break;
            text += u'.';
        }
    }
    return text;
}

QString fileVersionText()
{
    return versionTextOf(QString::fromLatin1(ProgramVersion::kFileVersion));
}
