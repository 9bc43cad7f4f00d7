// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/HelpPage.h"

#include "errors/Exception.h"
#include "text/TextTable.h"
#include "ui/about/UrlOpener.h"
#include "ui/framework/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>

namespace {

constexpr int kSupportPageText = TextId::SupportPageAddress;

// The page and its pictures in the program's language: English ones are
// "en/<id>", and a picture without words has no English twin.
QString resourcePath(int id)
{
    if (textLanguage() == Language::English) {
        const QString english = QStringLiteral(":/HTML/en/%1").arg(id);
        if (QFile::exists(english))
            return english;
    }
    return QStringLiteral(":/HTML/%1").arg(id);
}

// Replaces what an earlier help left there.
void copyOut(const QString& from, const QString& to)
{
    QFile::remove(to);
    QFile source(from);
    if (!source.copy(to))
        throw SystemErrorException(EIO, source.errorString());
}

// The page as <folder>/22100.html, so that the browser knows it for HTML,
// its stylesheet, and each picture the program carries under its bare number.
QString writeHelpPage(const QDir& folder)
{
    const QString page = folder.filePath(QStringLiteral("%1.html").arg(HelpPage::kPage));
    if (!QFile::exists(resourcePath(HelpPage::kPage)))
        throw SystemErrorException(ENOENT);
    copyOut(resourcePath(HelpPage::kPage), page);
    const QString styleSheet = QString::fromLatin1(HelpPage::kStyleSheet);
    copyOut(QStringLiteral(":/HTML/") + styleSheet, folder.filePath(styleSheet));
    for (int id = HelpPage::kFirstPicture; id <= HelpPage::kLastPicture; ++id)
        if (QFile::exists(resourcePath(id)))
            copyOut(resourcePath(id), folder.filePath(QString::number(id)));
    return page;
}

// One folder for the whole run: it outlives each call, since the browser
// reads the page later, and goes when the program ends. Made again when it
// could not be made before or has vanished since.
QDir helpFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid() || !QFileInfo(folder->path()).isDir())
        folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("kvr-help-XXXXXX")));
    if (!folder->isValid())
        throw SystemErrorException(EIO, folder->errorString());
    return QDir(folder->path());
}

} // namespace

void showHelp()
{
    const QString page = writeHelpPage(helpFolder());
    if (!openUrl(QUrl::fromLocalFile(page)))
        throw SystemErrorException(EIO);
}

void runHelpCommand(QWidget* owner)
{
    try {
        showHelp();
    } catch (const Exception&) {
        showMessageBox(owner, resourceText(TextId::HelpUnavailable), TextId::CaptionWarning, MessageIcon::Warning);
    }
}

void openSupportPage()
{
    const QString address = resourceText(kSupportPageText);
    if (address.isEmpty())
        throw SystemErrorException(ENOENT);
    if (!openUrl(QUrl(address)))
        throw SystemErrorException(EIO);
}
