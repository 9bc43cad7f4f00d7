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

#include <cstring>

namespace {

// Hands the player's pictures to the view, as the main window does.
class ViewListener : public IPlayerListener {
public:
    void refreshPlaybackDisplay() override {}
    void pictureChanged() override
    {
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

    VideoView* view = nullptr;
};

class VideoViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qtApp(); }

    VideoViewTest()
    {
        listener.view = &view;
        view.resize(640, 480);
    }

    // A recording of one mid-grey picture.
    void openGreyPicture() { openPlainPicture(0x60, 0x60, 0x60); }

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
        ASSERT_TRUE(player.openEntry(player.setSingleFile(path)));
        ASSERT_TRUE(processUntil([&] { return player.currentImage() != nullptr; }));
    }

    QRgb centre() { return view.grab().toImage().pixel(320, 240); }

    TempDir dir;
    ViewListener listener;
    VideoPlayer player{listener, std::make_unique<FakeWaveOutDevice>()};
    VideoView view{nullptr, player};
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
    for (const Case& c : cases)
        EXPECT_EQ(VideoView::pictureRect(c.client, picture), c.drawn) << c.client.width() << "x" << c.client.height();
}

TEST_F(VideoViewTest, BrightnessChangesTheShownPictureNotTheStoredOne)
{
    openGreyPicture();
    const Image stored = *player.currentImage();
    player.gamma().setGamma(1.0);
    const QRgb plain = centre();
    player.gamma().setGamma(2.0);
    view.repaint();
    EXPECT_GT(qGray(centre()), qGray(plain) + 20) << "the brighter gamma shows at the next paint";
    EXPECT_EQ(std::memcmp(stored.pixels(), player.currentImage()->pixels(), static_cast<std::size_t>(stored.byteSize())), 0);
}

TEST_F(VideoViewTest, ShowsEachColourInItsOwnChannelAtEveryBrightness)
{
    openPlainPicture(200, 110, 30);
    const std::uint8_t* stored = player.currentImage()->memoryRow(24) + 4 * 32;
    player.gamma().setGamma(1.0);
    view.repaint();
    EXPECT_EQ(centre(), qRgb(stored[2], stored[1], stored[0])) << "the plain brightness shows the decoded pixel";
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
    EXPECT_EQ(centre(), ready->pixel(32, 24));
    player.gamma().setGamma(2.5);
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
