// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the viewer's interface pictures and writes them with their manifest,
// and into <output folder>/en the English twins of those that carry words:
//   kvr-skin-generator <output folder> [--preview <folder>]
// The preview folder receives a contact sheet and two mock main windows.

#include "Art.h"
#include "Preview.h"
#include "SkinBook.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Runs every drawing step over one fresh book in the same sequence, so the Japanese and English
// books come from the same code and differ only in the caption language given to the book.
SkinBook drawSkin(CaptionLanguage language)
{
    SkinBook book(language);
    drawStartLogo(book);
    drawWindowEdges(book);
    drawInfoPanel(book);
    drawChartFrame(book);
    drawTransportPanel(book);
    drawPositionSlider(book);
    drawPictureSoundPanel(book);
    drawThumbnailStrip(book);
    return book;
}

// The window icon, which is not one of the numbered pictures.
bool writeProgramIcons(const QString& folder)
{
    // The icons go into an "icon" subfolder of the output folder; mkpath makes any missing parents
    // and also succeeds when the folder is already there.
    const QDir icons(QDir(folder).filePath(QStringLiteral("icon")));
    if (!icons.mkpath(QStringLiteral(".")))
        return false;
    // One PNG per size, named from the size (48 gives 294-48.png); quality 0 asks for the smallest
    // compressed file, and the first save that fails stops the loop, leaving the files saved
    // before it in place.
    for (int size : {16, 24, 32, 48, 64, 256})
        if (!drawProgramIcon(size).save(icons.filePath(QStringLiteral("294-%1.png").arg(size)), "PNG", 0))
            return false;
    return true;
}

bool writePreview(const SkinBook& book, const QString& folder)
{
    const QDir preview(folder);
    // The && chain stops at the first failing step: a folder that cannot be made gets nothing, and
    // a failed sheet skips both mocks, which differ only in the flag given to mainWindowMock.
    return preview.mkpath(QStringLiteral(".")) &&
           contactSheet(book).save(preview.filePath(QStringLiteral("skin-sheet.png"))) &&
           mainWindowMock(book, false).save(preview.filePath(QStringLiteral("skin-idle.png"))) &&
           mainWindowMock(book, true).save(preview.filePath(QStringLiteral("skin-playing.png")));
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    QStringList arguments = QGuiApplication::arguments();
    // Drops the program's own path, leaving only the user's arguments.
    arguments.removeFirst();
    QString previewFolder;
    // The first --preview and the word after it are taken out wherever they stand; a --preview
    // with nothing after it stays in, so two arguments remain and the usage message follows.
    const qsizetype flag = arguments.indexOf(QStringLiteral("--preview"));
    if (flag >= 0 && flag + 1 < arguments.size()) {
        previewFolder = arguments.at(flag + 1);
        arguments.remove(flag, 2);
    }
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: kvr-skin-generator <output folder> [--preview <folder>]\n");
        return 2;
    }

    const SkinBook book = drawSkin(CaptionLanguage::Japanese);
    const SkinBook english = drawSkin(CaptionLanguage::English);
    // Both books are checked before anything is written, so a drawing problem in either language
    // writes nothing and lists every problem of both books.
    if (const QStringList problems = book.problems() + english.problems(); !problems.isEmpty()) {
        for (const QString& problem : problems)
            std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    const QString folder = arguments.first();
    // The Japanese set goes in first, then the English twins under "en", given the Japanese book
    // too, then the icons; the first failure skips the rest.
    if (!book.write(folder) || !english.writeTwins(QDir(folder).filePath(QStringLiteral("en")), book) ||
        !writeProgramIcons(folder)) {
        std::fprintf(stderr, "cannot write the pictures into %s\n", qPrintable(folder));
        return 1;
    }
    // The preview is drawn only after the output was written, and only from the Japanese book.
    if (!previewFolder.isEmpty() && !writePreview(book, previewFolder)) {
        std::fprintf(stderr, "cannot write the preview into %s\n", qPrintable(previewFolder));
        return 1;
    }
    return 0;
}
