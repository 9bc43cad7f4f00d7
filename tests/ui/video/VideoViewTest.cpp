// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/video/VideoView.h"

#include "imaging/ImageCodecs.h"
#include "imaging/ShownPicture.h"
#include "playback/FakeWaveOutDevice.h"
#include "playback/IPlayerListener.h"
#include "playback/VideoPlayer.h"
#include "recording/RecordingWriter.h"
#include "support/EventLoop.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>
#include <cstring>

namespace {

// Hands the player's pictures to the view, as the main window does.
class ViewListener : public IPlayerListener {
public:
    // The view learns of new pictures and loading progress only through this listener; every other
    // notification is ignored because these tests look only at what the view draws.
    void refreshPlaybackDisplay() override {}
    void pictureChanged() override
    {
        // The fixture's members are built before its constructor body sets view, so a notification
        // sent while the player or the view is still being constructed finds a null pointer and is
        // dropped.
        if (view)
            view->pictureChanged();
    }
    void showLoadingProgress(int percent) override
    {
        if (view)
            view->showLoadingProgress(percent);
    }
    void setLoading(bool) override {}
    void recordingDisplaysChanged() override {}
    void showWarning(const QString&) override {}
    void endOfFileReached() override {}
    void folderMissing() override {}

    // Not owned: it points at the fixture's own view, which lives exactly as long as the listener.
    VideoView* view = nullptr;
};

class VideoViewTest : public ::testing::Test {
protected:
    // Runs once, before the suite's first fixture and therefore before any widget is created.
    static void SetUpTestSuite() { qtApp(); }

    VideoViewTest()
    {
        // The wiring has to wait for the constructor body, because listener is declared before the
        // view it forwards to.
        listener.view = &view;
        // A 640 x 480 client is exactly 4:3, so the letterbox fills the whole view and each
        // picture pixel covers 10 x 10 screen pixels.
        view.resize(640, 480);
    }

    // A recording of one mid-grey picture.
    void openGreyPicture() { openPlainPicture(0x60, 0x60, 0x60); }

    // Pixels are written in blue, green, red, unused byte order, so the red argument lands in byte
    // 2.
    void openPlainPicture(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        auto picture = Image::create(64, 48);
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x) {
                std::uint8_t* p = picture->memoryRow(y) + 4 * x;
                p[0] = blue, p[1] = green, p[2] = red, p[3] = 0;
            }
        RecordingWriter writer({{2026, 11, 20, 8, 0, 0}, 0, 7});
        writer.addPicture(encodeJpeg(*picture, 90), {});
        const QString path = dir.file(QStringLiteral("grey.dat"));
        writer.save(path);
        // setSingleFile's result is the entry that openEntry opens.
        ASSERT_TRUE(player.openEntry(player.setSingleFile(path)));
        // Loading runs through the event loop, so the picture is only known to be decoded once the
        // player reports a current image.
        ASSERT_TRUE(processUntil([&] { return player.currentImage() != nullptr; }));
    }

    // (320, 240) is the middle of the view, and it lies inside the picture for any 4:3 client.
    QRgb centre() { return view.grab().toImage().pixel(320, 240); }

    // A recording of the pictures given, one a slot.
    void openPictures(const std::vector<const Image*>& pictures)
    {
        RecordingWriter writer({{2026, 11, 20, 8, 0, 0}, 1000, 7});
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            RecordingWriter::PictureFields fields;
            // (i * 1000 + 27) / 28 rounds i * 1000 / 28 up. Picture 0 gets counter 1000, and
            // picture 1 gets 1000 + 1027 / 28 = 1036.
            fields.counter = static_cast<std::uint32_t>(1000 + (i * 1000 + 27) / 28);
            writer.addPicture(encodeJpeg(*pictures[i], 100), fields);
        }
        // The count is part of the file name, so a test that calls this again with a different
        // number of pictures writes a new file instead of the one it already has open.
        const QString path = dir.file(QStringLiteral("pictures%1.dat").arg(pictures.size()));
        writer.save(path);
        ASSERT_TRUE(player.openEntry(player.setSingleFile(path)));
        ASSERT_TRUE(processUntil([&] { return player.currentImage() != nullptr; }));
    }

    TempDir dir;
    ViewListener listener;
    VideoPlayer player{listener, std::make_unique<FakeWaveOutDevice>()};
    VideoView view{nullptr, player};
};

// A 64 x 48 picture of 8 x 8 blocks, each of its own grey (JPEG keeps a
// flat block), so that the grey on screen tells which block is shown.
constexpr int kBlock = 8;
// Eight blocks of 8 make the picture 64 wide; its 48 rows hold six rows of blocks, 48 blocks in
// all.
constexpr int kBlocksAcross = 8;

// Blocks are numbered row by row and spaced 5 greys apart. With offset 10 the greys run from 10 to
// 245, and with offset 20 from 20 to 255, so each one fits in a byte.
int blockGrey(int column, int row, int offset) { return offset + 5 * (column + kBlocksAcross * row); }

std::unique_ptr<Image> blockPicture(int offset = 10)
{
    auto picture = Image::create(kBlock * kBlocksAcross, 48);
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x) {
            // Rows are stored bottom-up.
            const auto grey = static_cast<std::uint8_t>(blockGrey(x / kBlock, (picture->height() - 1 - y) / kBlock, offset));
            std::uint8_t* p = picture->memoryRow(y) + 4 * x;
            p[0] = p[1] = p[2] = grey, p[3] = 0;
        }
    return picture;
}

// A view of 640 x 480 shows the 64 x 48 picture ten times over, in all of it.
const QRectF kViewport(0, 0, 640, 480);

class ZoomedViewTest : public VideoViewTest {
protected:
    void SetUp() override
    {
        // Gamma 1.0 shows each grey as it is stored, which blockShownAt relies on.
        picture = blockPicture();
        openPictures({picture.get()});
        player.gamma().setGamma(1.0);
    }

    void wheel(QPointF at, int notches)
    {
        // 120 is Qt's angle delta for one wheel notch, so notches counts whole notches; a positive
        // count zooms in.
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers the event synchronously, so the zoom has already changed when this
        // returns.
        QApplication::sendEvent(&view, &event);
    }

    void mouse(QEvent::Type type, QPointF at)
    {
        // A move changes no button. A press or release changes the left button, and it is held on
        // every event except the release.
        const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, at, view.mapToGlobal(at), changed, held, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }

    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from);
        // The midpoint gives the drag an intermediate move, not just a jump from press to release.
        mouse(QEvent::MouseMove, (from + to) / 2);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }

    // Which block of the picture the view shows at `at`, by its grey.
    QPoint blockShownAt(QPoint at, int offset = 10)
    {
        const int grey = qGray(view.grab().toImage().pixel(at));
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < kBlocksAcross; ++column)
                if (std::abs(grey - blockGrey(column, row, offset)) <= 2)
                    return {column, row};
        return {-1, -1};
    }

    static bool near(QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9; }

    // The block of the picture at a point given in fractions of it.
    static QPoint blockOf(QPointF fraction) { return {int(fraction.x() * 8), int(fraction.y() * 6)}; }

    std::unique_ptr<Image> picture;
};

} // namespace

TEST(VideoViewLetterbox, FitsA4To3PictureCentred)
{
    struct Case {
        QSize client;
        QRect picture;
    } const cases[] = {
        {{640, 480}, {0, 0, 640, 480}},   {{644, 485}, {0, 1, 644, 483}}, {{800, 480}, {80, 0, 640, 480}},
        {{640, 600}, {0, 60, 640, 480}},  {{770, 545}, {22, 0, 726, 545}}, {{641, 481}, {0, 0, 641, 480}},
        {{3, 3}, {0, 0, 3, 2}},           {{0, 0}, {0, 0, 0, 0}},
    };
    // Sizes are truncated. For 770 x 545 the height limits the picture: 545 * 4 / 3 gives 726 wide
    // at x (770 - 726) / 2 = 22. For 644 x 485 the width limits it: 483 high at y 1.
    for (const Case& c : cases)
        EXPECT_EQ(VideoView::letterbox(c.client), c.picture) << c.client.width() << "x" << c.client.height();
}

TEST(VideoViewLetterbox, DrawsThePictureUnscaledOnlyWhenItsLetterboxIsBarelyLarger)
{
    const QSize picture{640, 480};
    struct Case {
        QSize client;
        QRect drawn;
    } const cases[] = {
        {{640, 480}, {0, 0, 640, 480}},   // exact fit
        {{644, 485}, {2, 2, 640, 480}},   // the main window's usual view: unscaled, centred
        {{648, 486}, {4, 3, 640, 480}},   // the largest letterbox still drawn unscaled
        {{652, 489}, {0, 0, 652, 489}},   // beyond that: scaled into the letterbox
        {{800, 500}, {67, 0, 666, 500}},  // a wide client: letterbox
        {{639, 480}, {0, 0, 639, 479}},   // smaller than the picture: shrunk, never cropped
        {{0, 0}, {0, 0, 0, 0}},
    };
    // For 800 x 500 the width is 500 * 4 / 3 = 666 at x 67. For 639 x 480 the height is 639 * 3 /
    // 4 = 479.25, truncated to 479.
    for (const Case& c : cases)
        EXPECT_EQ(VideoView::pictureRect(c.client, picture), c.drawn) << c.client.width() << "x" << c.client.height();
}

TEST_F(VideoViewTest, BrightnessChangesTheShownPictureNotTheStoredOne)
{
    openGreyPicture();
    // The image is copied before the gamma changes, so the memcmp below compares against bytes
    // taken before any brightness was applied.
    const Image stored = *player.currentImage();
    player.gamma().setGamma(1.0);
    const QRgb plain = centre();
    player.gamma().setGamma(2.0);
    // Gamma takes effect at paint time, so repaint makes the next grab use the new value.
    view.repaint();
    EXPECT_GT(qGray(centre()), qGray(plain) + 20) << "the brighter gamma shows at the next paint";
    EXPECT_EQ(std::memcmp(stored.pixels(), player.currentImage()->pixels(), static_cast<std::size_t>(stored.byteSize())), 0);
}

TEST_F(VideoViewTest, ShowsEachColourInItsOwnChannelAtEveryBrightness)
{
    openPlainPicture(200, 110, 30);
    // In a plain picture every pixel has the same colour; this one sits near the middle, which is
    // what centre() samples.
    const std::uint8_t* stored = player.currentImage()->memoryRow(24) + 4 * 32;
    player.gamma().setGamma(1.0);
    view.repaint();
    // The stored bytes are blue, green, red, so they are reversed into qRgb's red, green, blue
    // order.
    EXPECT_EQ(centre(), qRgb(stored[2], stored[1], stored[0])) << "the plain brightness shows the decoded pixel";
    // One gamma below 1 and one above 1; red above green above blue at both shows that no channel
    // is swapped.
    for (const double gamma : {0.6, 1.6}) {
        player.gamma().setGamma(gamma);
        view.repaint();
        const QRgb shown = centre();
        EXPECT_GT(qRed(shown), qGreen(shown)) << gamma;
        EXPECT_GT(qGreen(shown), qBlue(shown)) << gamma;
    }
}

TEST_F(VideoViewTest, PaintsTheLoadersShownCopyWhileItsBrightnessHolds)
{
    openPlainPicture(200, 110, 30);
    const QImage* ready = player.shownPicture();
    ASSERT_TRUE(ready) << "decoded with the brightness in force";
    EXPECT_EQ(*ready, ShownPictureWriter(player.gamma()).write(*player.currentImage()));
    // At ten-fold scale, view pixel (320, 240) shows picture pixel (32, 24) of the ready copy.
    EXPECT_EQ(centre(), ready->pixel(32, 24));
    player.gamma().setGamma(2.5);
    // Changing the gamma drops the copy made at decode time, so the view must make its own from
    // the current image.
    EXPECT_FALSE(player.shownPicture()) << "made with another brightness";
    EXPECT_EQ(centre(), ShownPictureWriter(player.gamma()).write(*player.currentImage()).pixel(32, 24));
}

TEST_F(VideoViewTest, ClosingLeavesAWhiteViewAndNoStalePicture)
{
    openGreyPicture();
    ASSERT_NE(centre(), qRgb(255, 255, 255));
    player.close();
    view.pictureChanged();
    EXPECT_EQ(centre(), qRgb(255, 255, 255));
}

TEST_F(VideoViewTest, TheSpeedShowsInThePicturesCornerOnlyAwayFromOne)
{
    openGreyPicture();
    const QRect picture = VideoView::letterbox(view.size());
    // The speed text is looked for in the top-left quarter of the width and eighth of the height
    // of the picture.
    const QRect corner(picture.left(), picture.top(), picture.width() / 4, picture.height() / 8);
    for (const int index : {0, 2, 4, 5}) {
        const PlaybackSpeed speed = PlaybackSpeed::atIndex(index);
        SCOPED_TRACE(speed.factor());
        player.setSpeed(speed);
        const QImage shown = view.grab().toImage();
        const int grey = qGray(shown.pixel(picture.center()));
        int light = 0;
        int dark = 0;
        for (int y = corner.top(); y <= corner.bottom(); ++y) {
            for (int x = corner.left(); x <= corner.right(); ++x) {
                light += qGray(shown.pixel(x, y)) > 230;
                // Dark means well below the picture's grey, as a box behind white text would be.
                dark += qGray(shown.pixel(x, y)) < grey - 30;
            }
        }
        // White text and a dark box appear together exactly when the speed is not normal.
        EXPECT_EQ(light > 0 && dark > 0, !speed.isNormal()) << "white text on a dark box";
        EXPECT_EQ(grey, qGray(shown.pixel(picture.topRight() + QPoint(-2, 2)))) << "the rest of the picture as it was";
    }
}

// The picture point under the cursor stays under it while the wheel zooms
// in and back out; the cursor's block is what the view shows there.
TEST_F(ZoomedViewTest, WheelZoomsAboutTheCursor)
{
    // Each cursor lies in a different block; the last one is close to the bottom-right corner.
    for (const QPointF cursor : {QPointF(440, 120), QPointF(130, 370), QPointF(355, 255), QPointF(603, 455)}) {
        SCOPED_TRACE(testing::Message() << cursor.x() << "," << cursor.y());
        const QPointF under = view.zoom().pictureAt(kViewport, cursor);
        const QPoint block = blockOf(under);
        ASSERT_EQ(blockShownAt(cursor.toPoint()), block);
        double last = 1.0;
        // The notches add up to 6 in and 3 out, a net 3 in; the view stays under eightfold
        // throughout, so every step changes the factor.
        for (const int notches : {1, 2, 3, -1, -2}) {
            wheel(cursor, notches);
            EXPECT_NE(view.zoom().factor(), last) << notches;
            last = view.zoom().factor();
            const QPointF now = view.zoom().pictureAt(kViewport, cursor);
            EXPECT_NEAR(now.x(), under.x(), 1e-9) << notches;
            EXPECT_NEAR(now.y(), under.y(), 1e-9) << notches;
            EXPECT_EQ(blockShownAt(cursor.toPoint()), block) << notches;
        }
        // Three net notches give 2.0, so each notch multiplies the factor by the cube root of 2.
        EXPECT_NEAR(view.zoom().factor(), 2.0, 1e-9) << "three notches double";
        wheel(cursor, -3);
        EXPECT_FALSE(view.zoom().isZoomed());
        EXPECT_EQ(view.zoom().pictureArea(kViewport), kViewport) << "back to the whole picture";
    }
}

TEST_F(ZoomedViewTest, ZoomStaysBetweenTheWholePictureAndEightfold)
{
    // Forty notches would go far past eightfold; the factor stops at kClosest and one more notch
    // leaves it there.
    wheel({100, 100}, 40);
    EXPECT_EQ(view.zoom().factor(), PictureZoom::kClosest);
    wheel({100, 100}, 1);
    EXPECT_EQ(view.zoom().factor(), PictureZoom::kClosest);
    // Zooming keeps view point (100, 100) on picture pixel (10, 10), and that pixel is in block
    // (1, 1).
    EXPECT_EQ(blockShownAt({100, 100}), QPoint(1, 1));
    wheel({600, 50}, -40);
    EXPECT_EQ(view.zoom().factor(), PictureZoom::kWhole);

    // The wheel beside the picture, or with nothing open, zooms nothing.
    view.resize(800, 480); // the picture stands from x 80 to 720
    wheel({40, 240}, 3);
    EXPECT_FALSE(view.zoom().isZoomed());
    player.close();
    view.pictureChanged();
    wheel({400, 240}, 3);
    EXPECT_FALSE(view.zoom().isZoomed());
}

// A drag moves the zoomed picture with the mouse, never beyond its edges;
// the whole picture does not move.
TEST_F(ZoomedViewTest, DragPansWithinThePicture)
{
    drag({320, 240}, {500, 400});
    EXPECT_EQ(view.zoom().pictureArea(kViewport), kViewport);

    // Blocks that showed 80 x 80 now show 160 x 160.
    wheel({320, 240}, 3); // twofold about the middle: blocks of 160 x 160
    const QPointF before = view.zoom().pictureArea(kViewport).topLeft();
    drag({320, 240}, {300, 250});
    // The picture's area moves by the same (-20, 10) as the mouse.
    EXPECT_TRUE(near(view.zoom().pictureArea(kViewport).topLeft(), before + QPointF(-20, 10))) << "follows the mouse";

    // A huge drag is clamped so the picture's top-left edge sits at the view's corner; block 1
    // begins at x 160, so x 170 shows it.
    drag({320, 240}, {2000, 2000});
    EXPECT_TRUE(near(view.zoom().pictureArea(kViewport).topLeft(), kViewport.topLeft()));
    EXPECT_EQ(blockShownAt({5, 5}), QPoint(0, 0));
    EXPECT_EQ(blockShownAt({170, 5}), QPoint(1, 0));

    drag({320, 240}, {-2000, -2000});
    EXPECT_TRUE(near(view.zoom().pictureArea(kViewport).bottomRight(), kViewport.bottomRight()));
    EXPECT_EQ(blockShownAt({634, 474}), QPoint(7, 5));
    // With the 1280-wide area ending at 640, x 470 is picture x 1110 of 1280, which is block
    // column 6.
    EXPECT_EQ(blockShownAt({470, 474}), QPoint(6, 5));
    EXPECT_NEAR(view.zoom().factor(), 2.0, 1e-9) << "panning keeps the zoom";
}

TEST_F(ZoomedViewTest, DoubleClickAndTheKeyZeroShowTheWholePicture)
{
    // keyClick reaches the view only once it is shown and active.
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    for (const char* how : {"double-click", "0", "keypad 0"}) {
        SCOPED_TRACE(how);
        // Six notches make it fourfold, and the drag also pans it, so both the factor and the pan
        // have to be undone.
        wheel({100, 100}, 6);
        drag({100, 100}, {200, 150});
        ASSERT_TRUE(view.zoom().isZoomed());
        if (how == std::string("double-click")) {
            // A double click arrives as a press, a release, a double-click press and a release.
            mouse(QEvent::MouseButtonPress, {300, 300});
            mouse(QEvent::MouseButtonRelease, {300, 300});
            mouse(QEvent::MouseButtonDblClick, {300, 300});
            mouse(QEvent::MouseButtonRelease, {300, 300});
        } else {
            QTest::keyClick(&view, Qt::Key_0, how == std::string("0") ? Qt::NoModifier : Qt::KeypadModifier);
        }
        EXPECT_FALSE(view.zoom().isZoomed());
        EXPECT_EQ(view.zoom().pictureArea(kViewport), kViewport);
        EXPECT_EQ(blockShownAt({5, 5}), QPoint(0, 0));
        EXPECT_EQ(blockShownAt({635, 475}), QPoint(7, 5));
    }
}

// Another frame comes zoomed as the last one was, with the brightness in force.
TEST_F(ZoomedViewTest, ZoomStaysAcrossFramesAndTheBrightnessApplies)
{
    // Offset 20 makes every block of the second picture 10 greys lighter than the same block of
    // the first, so the grey tells which frame is shown.
    const auto second = blockPicture(20);
    openPictures({picture.get(), second.get()});
    player.gamma().setGamma(1.0);
    const QPoint cursor(440, 120);
    wheel(cursor, 6);
    const double factor = view.zoom().factor();
    // Fourfold about (440, 120) keeps picture pixel (44, 12) under the cursor, which is block (5,
    // 1).
    ASSERT_EQ(blockShownAt(cursor), QPoint(5, 1));

    player.showFrame(1);
    // Showing another frame is asynchronous, so this waits until frame 1 is the one shown.
    ASSERT_TRUE(processUntil([&] { return player.shownFrame() == 1; }));
    EXPECT_EQ(view.zoom().factor(), factor);
    // The same block, read with the second picture's greys, shows that both the factor and the pan
    // carried over to the new frame.
    EXPECT_EQ(blockShownAt(cursor, 20), QPoint(5, 1));

    const int plain = qGray(view.grab().toImage().pixel(cursor));
    player.gamma().setGamma(2.0);
    EXPECT_GT(qGray(view.grab().toImage().pixel(cursor)), plain + 20);
}
