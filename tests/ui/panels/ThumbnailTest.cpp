// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelTestKit.h"

#include "loader/ImageLoader.h"
#include "ui/controls/ImageButton.h"
#include "ui/controls/TrackToolTip.h"
#include "ui/panels/ImageListView.h"
#include "ui/panels/InfoPanel.h"
#include "ui/panels/LineChart.h"
#include "ui/panels/Thumbnail.h"

#include <QListWidget>
#include <QResizeEvent>

using namespace panels_test;

namespace {

// Checks the thumbnail strip in the main window's client area: that it starts and is put back
// empty, with its four step buttons disabled and any recording in its loader closed, and that it
// never moves the other panels. fillStrip leaves a listed picture and an open recording behind,
// and expectEmpty checks that every trace of them is gone after an open, a close of all, or a
// reset.
class ThumbnailTest : public PanelTest {
protected:
    Thumbnail& strip() { return *window.clientArea()->thumbnail(); }

    // Leaves something of an earlier browse behind: a picture in the list
    // and a recording open in the strip's loader (there once it was shown).
    void fillStrip(const QString& recording)
    {
        // Showing and hiding the strip once is what creates its loader, which a never-shown strip
        // lacks.
        strip().listView()->list()->addItem(QStringLiteral("0"));
        strip().show();
        strip().hide();
        ASSERT_NE(strip().loader(), nullptr);
        SilentLoadingProgress progress;
        strip().loader()->openRecording(recording, progress);
        ASSERT_TRUE(strip().loader()->archive().isOpen());
    }

    void expectEmpty()
    {
        EXPECT_EQ(strip().listView()->pictureCount(), 0);
        // A strip that never got a loader counts as empty as well.
        EXPECT_TRUE(!strip().loader() || !strip().loader()->archive().isOpen());
        for (const Thumbnail::Button b : {Thumbnail::First, Thumbnail::Last, Thumbnail::Previous, Thumbnail::Next})
            EXPECT_FALSE(strip().button(b)->isOwnEnabled()) << b;
        EXPECT_FALSE(strip().isVisible());
        EXPECT_FALSE(strip().isOwnEnabled());
    }

    // Where every other panel of the client area sits.
    std::vector<QRect> otherPanels()
    {
        std::vector<QRect> places;
        // Only direct children of the client area are compared, so the strip's own inner widgets
        // don't enter the list.
        for (QWidget* w : window.clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != &strip())
                places.push_back(w->geometry());
        return places;
    }
};

TEST_F(ThumbnailTest, StartsEmptyWithItsButtonsInPlaceAndTheirTips)
{
    expectEmpty();
    EXPECT_EQ(strip().loader(), nullptr) << "no loader thread for a strip nobody has seen";
    // A hidden window gets its resize only when shown: deliver it now.
    const QSize size(800, Thumbnail::kHeight);
    QResizeEvent resized(size, strip().size());
    strip().resize(size);
    QApplication::sendEvent(&strip(), &resized);
    // In an 800-wide strip the 506-wide list at x 147 leaves 800 - 653 = 147 on the right too,
    // room for the buttons on each side.
    EXPECT_EQ(strip().listView()->geometry(), QRect(147, 2, 506, 90));
    EXPECT_EQ(strip().listView()->list()->iconSize(), QSize(71, 53));
    struct Case {
        Thumbnail::Button button;
        QPoint place;
        const char16_t* tip;
    };
    // First and previous sit at the left, next and last at the right; each button is 30 by 30 at y
    // 31.
    for (const Case& c : {Case{Thumbnail::First, {6, 31}, u"最初へ"}, Case{Thumbnail::Previous, {39, 31}, u"前へ"},
                          Case{Thumbnail::Next, {731, 31}, u"次へ"}, Case{Thumbnail::Last, {764, 31}, u"最後へ"}}) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(strip().button(c.button)->geometry(), QRect(c.place, QSize(30, 30)));
        EXPECT_EQ(strip().tips()->toolText(strip().button(c.button)), QString::fromUtf16(c.tip));
    }
}

TEST_F(ThumbnailTest, EveryOpenAndCloseEmptiesTheStrip)
{
    const QString first = dir.file(QStringLiteral("0001_001.DAT"));
    writeRecording(first, {2024, 5, 1, 10, 0, 0}, 30);

    // The same filling is undone three ways in turn: opening a data file, closing all, and
    // resetting the strip directly.
    fillStrip(first);
    window.opening().openData(first, false);
    expectEmpty();

    fillStrip(first);
    window.opening().closeAll();
    expectEmpty();

    fillStrip(first);
    strip().reset();
    expectEmpty();
}

TEST_F(ThumbnailTest, TakesNoRoomInTheLayout)
{
    window.clientArea()->resize(1000, 700);
    const std::vector<QRect> without = otherPanels();

    // Even shown, enabled and given a size, the strip moves nothing.
    strip().setGeometry(0, 500, 1000, Thumbnail::kHeight);
    strip().setOwnEnabled(true);
    strip().show();
    // layoutPanels is run by hand at the same size so the check covers a fresh layout pass, not
    // only the earlier resize.
    window.clientArea()->layoutPanels(1000, 700);
    EXPECT_EQ(otherPanels(), without);

    // Opening puts the chart back in its place and hides the strip again.
    const QString path = dir.file(QStringLiteral("0001_001.DAT"));
    writeRecording(path, {2024, 5, 1, 10, 0, 0}, 30);
    window.opening().openData(path, false);
    // The open hides and disables the strip that was shown and enabled above.
    EXPECT_FALSE(strip().isVisible());
    EXPECT_FALSE(strip().isOwnEnabled());
    EXPECT_EQ(otherPanels(), without);
}

} // namespace
