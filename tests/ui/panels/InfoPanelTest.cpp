// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DisplayTestKit.h"

#include "ui/panels/InfoPanel.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>

using namespace display_test;

namespace {

// 2010-01-01 00:00:00 in Japan (UTC+9, no daylight saving).
constexpr std::int64_t kNewYear2010 = 1262271600;

// A character paired with its picture; readGlyphs matches screen cells against these pictures.
struct GlyphPicture {
    QChar character;
    QImage picture;
};
using GlyphFont = std::vector<GlyphPicture>;

// Each pair gives a character and the id of the image resource drawn for it.
GlyphFont fontOf(std::initializer_list<std::pair<char16_t, int>> resources)
{
    GlyphFont font;
    for (const auto& [c, id] : resources)
        font.push_back({QChar(c), pictureOf(AlphaImage(id))});
    return font;
}

// Function-local static: the font is built once, on the first call, and each test makes the
// application before calling it.
const GlyphFont& smallFont()
{
    static const GlyphFont font = fontOf({{u'0', 225}, {u'1', 226}, {u'2', 227}, {u'3', 228}, {u'4', 229},
                                          {u'5', 230}, {u'6', 231}, {u'7', 232}, {u'8', 233}, {u'9', 234},
                                          {u'-', 235}, {u'/', 224}});
    return font;
}

const GlyphFont& largeFont()
{
    static const GlyphFont font = fontOf({{u'0', 251}, {u'1', 252}, {u'2', 253}, {u'3', 254}, {u'4', 255},
                                          {u'5', 256}, {u'6', 257}, {u'7', 258}, {u'8', 259}, {u'9', 260},
                                          {u'-', 250}, {u':', 261}});
    return font;
}

// Reads `count` glyphs back from the screen, left to right from `at`, each
// cell as wide as the glyph found in it; "?" where no glyph matches.
QString readGlyphs(const QImage& screen, QPoint at, const GlyphFont& font, int count)
{
    // Each cell is compared with every glyph at full size, and the last match wins, so glyphs must
    // differ, which GlyphPictures checks.
    QString text;
    int x = at.x();
    for (int i = 0; i < count; ++i) {
        const GlyphPicture* found = nullptr;
        for (const GlyphPicture& g : font)
            if (screen.copy(x, at.y(), g.picture.width(), g.picture.height()) == g.picture)
                found = &g;
        // Reading stops at the first unmatched cell, because without a glyph's width the next
        // cell's x is unknown.
        if (!found)
            return text + u'?';
        text += found->character;
        x += found->picture.width();
    }
    return text;
}

class InfoPanelTest : public ::testing::Test {
protected:
    // TZ is set before tzset so that the local-time conversions read it; the expected texts are
    // Japan times.
    static void SetUpTestSuite()
    {
        qtApp();
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
    }

    // 209 x 180 is the area that the pixel loops below scan in full.
    InfoPanelTest() : panel(nullptr, source) { panel.resize(209, 180); }

    // Ten glyphs fit "----/--/--" and eight fit "--:--:--".
    QString shownDate() { return readGlyphs(grabOf(panel), InfoPanel::kDateAt, smallFont(), 10); }
    QString shownTime() { return readGlyphs(grabOf(panel), InfoPanel::kTimeAt, largeFont(), 8); }

    // Declaration order is construction order: shown exists before source refers to it, and source
    // before panel takes it.
    ShownState shown;
    FakeShownRecording source{shown};
    InfoPanel panel;
};

// Two identical pictures would make readGlyphs read one character for another, so the raw pixel
// bytes of each picture serve as a set key, base64-encoded.
TEST(GlyphPictures, EveryCharacterHasItsOwnPicture)
{
    qtApp();
    for (const GlyphFont* font : {&smallFont(), &largeFont()}) {
        std::set<QString> seen;
        for (const GlyphPicture& g : *font) {
            ASSERT_FALSE(g.picture.isNull()) << int(g.character.unicode());
            const QByteArray bytes(reinterpret_cast<const char*>(g.picture.constBits()), g.picture.sizeInBytes());
            EXPECT_TRUE(seen.insert(QString::fromLatin1(bytes.toBase64())).second) << "same picture as another: "
                                                                                    << QString(g.character).toStdString();
        }
    }
}

TEST_F(InfoPanelTest, NothingOpenShowsDashesOverTheBackground)
{
    EXPECT_EQ(shownDate(), u"----/--/--"_qs);
    EXPECT_EQ(shownTime(), u"--:--:--"_qs);
    // Everything but the two glyph strips is the background picture.
    const QImage screen = grabOf(panel);
    const QImage background = pictureOf(AlphaImage(10026));
    const QRect dateStrip(InfoPanel::kDateAt, QSize(90, 12));
    const QRect timeStrip(InfoPanel::kTimeAt, QSize(168, 31));
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 209; ++x)
            if (!dateStrip.contains(x, y) && !timeStrip.contains(x, y)) {
                ASSERT_EQ(screen.pixel(x, y), background.pixel(x, y)) << x << "," << y;
            }
}

// Frame 1 carries time 0, which the readout refuses; frame 2 has no record at all; frame 3 is
// 86399 seconds after midnight, the last second of the day.
TEST_F(InfoPanelTest, ShowsTheLocalDateAndTimeOfTheFrameOnScreen)
{
    FakeVideoInfo info;
    info.frames = {FakeVideoInfo::at(kNewYear2010), FakeVideoInfo::at(0), std::nullopt,
                   FakeVideoInfo::at(kNewYear2010 + 86399), FakeVideoInfo::at(1795475742)};
    shown.info = &info;
    const struct {
        int frame;
        const char16_t* date;
        const char16_t* time;
    } cases[] = {
        {0, u"2010/01/01", u"00:00:00"},
        {1, u"----/--/--", u"--:--:--"}, // a frame without a time
        {2, u"----/--/--", u"--:--:--"}, // a slot without a record
        {3, u"2010/01/01", u"23:59:59"},
        {4, u"2026/11/24", u"08:15:42"},
        {5, u"----/--/--", u"--:--:--"}, // past the end
        {-1, u"----/--/--", u"--:--:--"},
    };
    for (const auto& c : cases) {
        // The panel reads shown.frame when it paints, so each grab below shows the frame just set.
        shown.frame = c.frame;
        EXPECT_EQ(shownDate(), QString::fromUtf16(c.date)) << "frame " << c.frame;
        EXPECT_EQ(shownTime(), QString::fromUtf16(c.time)) << "frame " << c.frame;
    }
}

TEST_F(InfoPanelTest, MissingInformationShowsTheNoticeInBlueInsideItsBox)
{
    FakeVideoInfo info;
    info.frames = {FakeVideoInfo::at(kNewYear2010)};
    info.informationMissing = true;
    shown.info = &info;

    const QImage screen = grabOf(panel);
    const QImage background = pictureOf(AlphaImage(10026));
    int blue = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 209; ++x) {
            const QRgb p = screen.pixel(x, y);
            // Outside the notice box, nothing may differ from the background.
            if (!InfoPanel::kNoticeBox.contains(x, y)) {
                ASSERT_EQ(p, background.pixel(x, y)) << x << "," << y;
            } else if (p != background.pixel(x, y)) {
                // Smoothed edges of blue letters on the black display.
                ASSERT_EQ(qRed(p) | qGreen(p), 0) << x << "," << y;
                // Only strongly blue pixels are counted, so the smoothed edges do not make up the
                // total.
                blue += qBlue(p) >= 128;
            }
        }
    EXPECT_GT(blue, 100); // several wrapped lines of text
    // The time readout is not drawn: not even its first cell matches a large glyph.
    EXPECT_TRUE(readGlyphs(screen, InfoPanel::kTimeAt, largeFont(), 1).endsWith(u'?'));
}

TEST_F(InfoPanelTest, RefreshPaintsOnlyWhenTheReadoutChanges)
{
    FakeVideoInfo info;
    info.frames = {FakeVideoInfo::at(kNewYear2010), FakeVideoInfo::at(kNewYear2010), FakeVideoInfo::at(kNewYear2010 + 1)};
    shown.info = &info;
    panel.show();
    QApplication::processEvents();
    PaintCounter counter(panel);
    const auto screenTime = [&] { return readGlyphs(onScreen(panel), InfoPanel::kTimeAt, largeFont(), 8); };

    // Frames 0 and 1 share a second and give the same text, so neither refresh paints.
    panel.refresh();
    shown.frame = 1; // another frame of the same second
    panel.refresh();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(screenTime(), u"00:00:00"_qs);

    shown.frame = 2;
    panel.refresh();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(screenTime(), u"00:00:01"_qs);

    // After a paint of only part of the window, the next refresh paints it whole.
    shown.frame = 0;
    // The partial repaint counts as one paint and the refresh that follows as another: the count
    // goes from 1 to 3.
    panel.repaint(QRect(0, 0, 10, 10));
    panel.refresh();
    EXPECT_EQ(counter.paints, 3);
    EXPECT_EQ(screenTime(), u"00:00:00"_qs);
    shown.info = nullptr; // closed
    panel.refresh();
    EXPECT_EQ(screenTime(), u"--:--:--"_qs);
}

TEST(ReadoutTexts, ConvertsLocalTimesAndRefusesTheRest)
{
    // A plain TEST gets no fixture setup, so it sets the zone itself.
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    const struct {
        std::int64_t seconds;
        const char16_t* date;
        const char16_t* time;
    } cases[] = {
        {kNewYear2010, u"2010/01/01", u"00:00:00"},
        {kNewYear2010 - 1, u"2009/12/31", u"23:59:59"},
        {1, u"1970/01/01", u"09:00:01"},
        {0, u"----/--/--", u"--:--:--"},
        {-86400, u"----/--/--", u"--:--:--"},
        {INT64_MAX, u"----/--/--", u"--:--:--"}, // beyond the calendar
    };
    for (const auto& c : cases) {
        const ReadoutTexts texts = ReadoutTexts::of(c.seconds);
        EXPECT_EQ(texts.date, QString::fromUtf16(c.date)) << c.seconds;
        EXPECT_EQ(texts.time, QString::fromUtf16(c.time)) << c.seconds;
    }
}

} // namespace
