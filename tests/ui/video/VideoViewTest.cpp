#include "ui/video/VideoView.h"

#include "imaging/ImageCodecs.h"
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
    void openGreyPicture()
    {
        auto picture = Image::create(64, 48);
        std::memset(picture->pixels(), 0x60, static_cast<std::size_t>(picture->byteSize()));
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

TEST_F(VideoViewTest, ClosingLeavesAWhiteViewAndNoStalePicture)
{
    openGreyPicture();
    ASSERT_NE(centre(), qRgb(255, 255, 255));
    player.close();
    view.pictureChanged();
    EXPECT_EQ(centre(), qRgb(255, 255, 255));
}
