// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DisplayTestKit.h"

#include "errors/Exception.h"
#include "support/UiRecorders.h"
#include "text/Language.h"
#include "ui/about/AboutDialog.h"
#include "ui/about/HelpPage.h"
#include "ui/about/Label.h"
#include "ui/about/LinkLabel.h"
#include "ui/about/UrlOpener.h"
#include "ui/about/VersionText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <optional>
#include <vector>

using namespace display_test;

namespace {

// versionTextOf keeps only digits and commas, then joins the first three comma-separated parts
// with dots. For example, "v1.2 beta, 3" becomes "12,3" and then "12.3", and ",,,5" gives three
// empty parts, hence two dots.
TEST(VersionText, DigitsOfTheFirstThreePartsJoinedByDots)
{
    const struct {
        std::optional<QString> fileVersion;
        QString text;
    } cases[] = {
        {u"1, 0, 2, 0"_qs, u"1.0.2"_qs},
        {u"12, 3, 45, 6"_qs, u"12.3.45"_qs},
        {u"1,0,2,0,9"_qs, u"1.0.2"_qs},
        {u"1, 0"_qs, u"1.0"_qs},
        {u"7"_qs, u"7"_qs},
        {u"v1.2 beta, 3"_qs, u"12.3"_qs}, // only digits and commas count
        {u",,,5"_qs, u".."_qs},
        {u""_qs, u""_qs},
        {std::nullopt, u"バージョン情報がありません"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionTextOf(c.fileVersion), c.text) << c.fileVersion.value_or(u"(none)"_qs).toStdString();
    EXPECT_EQ(fileVersionText(), u"1.0.2"_qs); // the build's own version
}

// Alignments 0 to 8 are read row by row: the column is a mod 3 and the row is a / 3, each step
// moving half of the spare room. With 70 by 10 spare, alignment 4 gives (35, 5). Values outside
// 0..8 put the text at the origin.
TEST(LabelAlignment, TextPlacedByTheNineCells)
{
    const QSize client(100, 20);
    const QSize text(30, 10);
    const struct {
        int alignment;
        QPoint origin;
    } cases[] = {
        {0, {0, 0}},  {1, {35, 0}},  {2, {70, 0}},  {3, {0, 5}},  {4, {35, 5}},
        {5, {70, 5}}, {6, {0, 10}},  {7, {35, 10}}, {8, {70, 10}}, {9, {0, 0}}, {-1, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelTextOrigin(c.alignment, client, text), c.origin) << c.alignment;
    // A text wider than the control starts left of it; odd differences truncate toward zero.
    EXPECT_EQ(labelTextOrigin(BottomRight, {100, 20}, {130, 25}), QPoint(-30, -5));
    // A spare of -31 by -5 halves to -15 and -2, because integer division truncates toward zero.
    EXPECT_EQ(labelTextOrigin(Middle, {100, 20}, {131, 25}), QPoint(-15, -2));
    // A spare of 71 by 11 gives 35 and 5, so the odd pixel falls to the right and bottom.
    EXPECT_EQ(labelTextOrigin(Middle, {101, 21}, {30, 10}), QPoint(35, 5));
}

// The rectangle of the pixels that differ from the button face.
QRect inkOf(const QImage& screen, QRgb face)
{
    // The bounding box of all such pixels; it stays an invalid QRect when every pixel has the face
    // colour.
    QRect ink;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.pixel(x, y) != face)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

class LabelTest : public ::testing::Test {
protected:
    // The application must exist before any Label is made.
    static void SetUpTestSuite() { qtApp(); }
    QRgb face() const { return QApplication::palette().color(QPalette::Button).rgb(); }
};

TEST_F(LabelTest, PlacesTextMeasuredInTheFontItIsDrawnIn)
{
    Label label(nullptr);
    label.resize(300, 80);
    QFont big = label.font();
    big.setPixelSize(40);
    label.setFont(big);
    label.setText(u"WWW"_qs);

    // At 40 pixels, WWW is wide enough that measuring in a different font would shift its ink
    // visibly. Its right edge must fall within the last ten columns.
    label.setAlignment(BottomRight);
    const QRect right = inkOf(grabOf(label), face());
    ASSERT_TRUE(right.isValid());
    EXPECT_LE(right.right(), 299);
    EXPECT_GE(right.right(), 290); // ends at the right edge, not short of it or past it

    label.setAlignment(TopLeft);
    const QRect left = inkOf(grabOf(label), face());
    EXPECT_LE(left.left(), 5);
    // The same width at both alignments: alignment moves the text but must not change how it is
    // drawn.
    EXPECT_EQ(left.width(), right.width());

    label.setAlignment(Middle);
    const QRect centred = inkOf(grabOf(label), face());
    // The ink's centre must lie within three pixels of the control's centre at x 150.
    EXPECT_NEAR(centred.center().x(), 150, 3);
}

TEST_F(LabelTest, DisabledTextIsGreyedNotInItsColour)
{
    Label label(nullptr);
    label.resize(200, 30);
    QFont big = label.font();
    big.setPixelSize(20);
    label.setFont(big);
    label.setText(u"Support"_qs);
    label.setTextColour(QColor(0, 0, 255));

    // Counts pixels of exactly one colour in a fresh grab, so each call sees the label's current
    // state.
    auto count = [&](QRgb colour) {
        const QImage screen = grabOf(label);
        int n = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                n += screen.pixel(x, y) == colour;
        return n;
    };
    // Counts grey pixels, those with red, green and blue equal. The face colour is left out, since
    // it may itself be grey.
    auto countGrey = [&] {
        const QImage screen = grabOf(label);
        int n = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                const QRgb p = screen.pixel(x, y);
                n += p != face() && qRed(p) == qBlue(p) && qGreen(p) == qBlue(p);
            }
        return n;
    };
    const QRgb blue = qRgb(0, 0, 255);
    // More than 20 blue pixels show the text colour is used while the label is enabled.
    EXPECT_GT(count(blue), 20);
    label.setEnabled(false);
    // Once the label is disabled, no pixel may keep the blue, and grey text must appear instead.
    EXPECT_EQ(count(blue), 0);
    EXPECT_GT(countGrey(), 20);
}

TEST_F(LabelTest, APictureIsCentredInsteadOfTheText)
{
    Label label(nullptr);
    label.resize(31, 40);
    label.setText(u"hidden"_qs);
    // The picture replaces the text; centring 9 by 12 in 31 by 40 gives the origin (11, 14).
    label.setImage(std::make_unique<AlphaImage>(224)); // 9 x 12
    const QRect ink = inkOf(grabOf(label), face());
    const QImage glyph = pictureOf(AlphaImage(224));
    EXPECT_EQ(grabOf(label).copy(11, 14, 9, 12), glyph);
    // All the ink lies within the picture's rectangle, so none of the text is drawn.
    EXPECT_TRUE(QRect(11, 14, 9, 12).contains(ink));
}

// Records the addresses handed to the desktop instead of opening them.
class OpenedUrls {
public:
    // Installs a recorder as the URL opener for this object's lifetime. It records every address
    // and answers with accept, so passing false lets a test see a refusal.
    explicit OpenedUrls(bool accept = true)
    {
        previous_ = setUrlOpener([this, accept](const QUrl& url) {
            urls.push_back(url);
            return accept;
        });
    }
    // Puts the earlier opener back, so the recorder does not carry over into later tests.
    ~OpenedUrls() { setUrlOpener(std::move(previous_)); }
    std::vector<QUrl> urls;

private:
    UrlOpener previous_;
};

// The folder that holds the opened local file.
QDir openedFolder(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).dir();
}

TEST(HelpPage, CopiedIntoOneFolderForTheRunAndOpened)
{
    qtApp();
    OpenedUrls opened;
    showHelp();
    ASSERT_EQ(opened.urls.size(), 1u);
    const QDir folder = openedFolder(opened.urls[0]);
    EXPECT_TRUE(folder.dirName().startsWith(u"kvr-help-"_qs));
    // Deleting the page and showing help again must reuse the folder and write the page anew.
    ASSERT_TRUE(QFile::remove(folder.filePath(u"22100.html"_qs))); // a page gone meanwhile is written again
    showHelp();
    ASSERT_EQ(opened.urls.size(), 2u);
    // The same folder both times: there is one folder per run of the program.
    EXPECT_EQ(openedFolder(opened.urls[1]), folder);

    const QUrl& url = opened.urls[1];
    ASSERT_TRUE(url.isLocalFile());
    const QFileInfo page(url.toLocalFile());
    EXPECT_EQ(page.fileName(), u"22100.html"_qs);
    QFile file(page.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(u"KVR-M48C 操作方法"_qs));
    EXPECT_TRUE(QFile::exists(page.dir().filePath(QString::fromLatin1(HelpPage::kStyleSheet))));
    // Every picture the program carries sits beside the page under its number.
    for (int id = HelpPage::kFirstPicture; id <= HelpPage::kLastPicture; ++id)
        EXPECT_EQ(QFile::exists(page.dir().filePath(QString::number(id))), QFile::exists(QStringLiteral(":/HTML/%1").arg(id)))
            << id;

    // A folder removed meanwhile is made again.
    QDir(folder).removeRecursively();
    showHelp();
    ASSERT_EQ(opened.urls.size(), 3u);
    // The page exists again after its whole folder was removed.
    EXPECT_TRUE(QFileInfo::exists(opened.urls[2].toLocalFile()));
}

TEST(HelpPage, EnglishTextsOpenTheEnglishPageWithItsPictures)
{
    qtApp();
    OpenedUrls opened;
    // The language is set back right after showHelp and before any ASSERT can end the test, so
    // later tests still get Japanese texts.
    setTextLanguage(Language::English);
    showHelp();
    setTextLanguage(Language::Japanese);
    ASSERT_EQ(opened.urls.size(), 1u);
    const QFileInfo page(opened.urls[0].toLocalFile());
    QFile file(page.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(u"How to Use the Viewer"_qs));
    // A picture with words is its English twin; one without has none.
    for (int id = HelpPage::kFirstPicture; id <= HelpPage::kLastPicture; ++id) {
        const QString english = QStringLiteral(":/HTML/en/%1").arg(id);
        // The English twin is preferred, otherwise the shared picture; ids with neither are
        // skipped.
        const QString shown = QFile::exists(english) ? english : QStringLiteral(":/HTML/%1").arg(id);
        if (!QFile::exists(shown))
            continue;
        QFile copied(page.dir().filePath(QString::number(id)));
        QFile resource(shown);
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly) && resource.open(QIODevice::ReadOnly)) << id;
        // Each copy must be byte-for-byte equal to the resource chosen above.
        EXPECT_EQ(copied.readAll(), resource.readAll()) << id;
    }
    EXPECT_TRUE(QFile::exists(u":/HTML/en/22110"_qs)); // the information panel carries words
}

TEST(HelpPage, RefusedByTheDesktopRaises)
{
    qtApp();
    // The opener refuses, so showHelp must throw, after asking the desktop exactly once.
    OpenedUrls refused(false);
    EXPECT_THROW(showHelp(), SystemErrorException);
    ASSERT_EQ(refused.urls.size(), 1u);
}

TEST(HelpPageDeathTest, FolderGoesWhenTheProgramEnds)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child shares the folder made here
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // In the child, TMPDIR points into the parent's temporary folder, so the help folder is made
    // where the parent can look. The child exits with 0 only if the folder existed while it ran,
    // and std::exit runs the program's end-of-run cleanup.
    EXPECT_EXIT(
        {
            qputenv("TMPDIR", temporary.path().toLocal8Bit());
            qtApp();
            OpenedUrls opened;
            showHelp();
            showHelp();
            const bool written = openedFolder(opened.urls[0]).exists();
            std::exit(written ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
    // After the child has ended, no kvr-help- entry may remain. Joining the names into one string
    // makes a failure list them.
    EXPECT_EQ(QDir(temporary.path()).entryList({u"kvr-help-*"_qs}, QDir::AllEntries).join(u' ').toStdString(), "");
}

TEST(SupportPage, WithoutAnAddressNothingIsOpened)
{
    qtApp();
    OpenedUrls opened;
    // With no support address, openSupportPage throws and opens nothing.
    EXPECT_THROW(openSupportPage(), SystemErrorException);

    // A click on the link swallows the failure.
    LinkLabel link(nullptr, u"support"_qs);
    link.resize(100, 20);
    // A left-button release over the link acts as the click, and the exception must not escape it.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    EXPECT_NO_THROW(QApplication::sendEvent(&link, &up));
    // Still nothing opened, from either call.
    EXPECT_TRUE(opened.urls.empty());
    EXPECT_EQ(link.textColour(), QColor(0, 0, 255));
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.alignment(), MiddleLeft);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
}

TEST(AboutDialog, ShowsProductAndVersionAndEndsWithOk)
{
    qtApp();
    MessageBoxRecorder boxes;
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    AboutDialog dialog;
    QString product, version, rights;
    bool linkHidden = false;
    // Runs once the modal loop is spinning. It reads the labels by their object names, then clicks
    // the button named 1, which ends the loop.
    QTimer::singleShot(0, &dialog, [&] {
        product = dialog.findChild<QLabel*>(u"1053"_qs)->text();
        version = dialog.findChild<QLabel*>(u"1035"_qs)->text();
        rights = dialog.findChild<QLabel*>(u"1037"_qs)->text();
        linkHidden = dialog.findChild<LinkLabel*>(u"1038"_qs)->isHidden();
        dialog.findChild<QPushButton*>(u"1"_qs)->click();
    });
    // runModal returns only after that click, with kOk.
    EXPECT_EQ(dialog.runModal(&owner), Dialog::kOk);
    EXPECT_EQ(product, u"KVR-M48C"_qs);
    EXPECT_EQ(version, u"Version 1.0.2"_qs);
    EXPECT_FALSE(rights.isEmpty());
    // The support link is expected to be hidden.
    EXPECT_TRUE(linkHidden);
    EXPECT_EQ(dialog.windowTitle(), u"バージョン情報"_qs);
    // No message box was shown while the dialog ran.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(AboutDialog, EscapeEndsWithCancel)
{
    qtApp();
    AboutDialog dialog;
    // The rejection that Escape causes must end runModal with kCancel.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    EXPECT_EQ(dialog.runModal(nullptr), Dialog::kCancel);
}

} // namespace
