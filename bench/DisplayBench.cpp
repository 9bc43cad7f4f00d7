// SPDX-License-Identifier: GPL-3.0-or-later
// What the displays that follow the play position cost on every playback
// tick (every 35 ms), drawn offscreen into a picture of the window's size:
//   BM_InfoPanelTick:    the date and time readout of the frame on screen;
//   BM_ChartTick:        the chart with its cached G line and the moving play
//                        position;
//   BM_ChartNewRecording: the same with the picture drawn anew, what the
//                        cache saves on every tick.
// Each tick should cost well under a millisecond.
//   BM_PicturePaint/1:   the picture window painting a picture of the drive
//                        in the main window's usual view (drawn unscaled);
//   BM_PicturePaint/4:   the same zoomed fourfold, the visible part scaled
//                        smoothly: what a zoom adds to every frame.

#include "BenchApplication.h"
#include "BenchRecording.h"
#include "ViewListener.h"
#include "playback/FakeWaveOutDevice.h"
#include "recording/ILoadingProgress.h"
#include "recording/VideoArchive.h"
#include "recording/VideoInfo.h"
#include "ui/panels/InfoPanel.h"
#include "ui/panels/LineChart.h"
#include "ui/panels/Transport.h"
#include "playback/ShownRecording.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWheelEvent>
#include <cmath>
#include <memory>

namespace {

// A three-minute drive with a braking event, opened as the player opens it.
struct OpenDrive {
    OpenDrive()
    {
        SilentLoadingProgress progress;
        archive.open(benchRecording(), progress);
        metadata = std::make_unique<VideoInfo07>(archive);
    }

    // Moves on by one frame, back to the start after the last.
    void tick() { frame = (frame + 1) % metadata->frameCount(); }

    VideoArchive archive;
    std::unique_ptr<VideoInfo07> metadata;
    int frame = 0;
};

// Hands the panels a view of the one drive, which outlives them.
struct SharedDrive : IShownRecording {
    explicit SharedDrive(const OpenDrive& drive) : drive(drive) {}
    const IVideoInfo* info() const override { return drive.metadata.get(); }
    int currentFrame() const override { return drive.frame; }
    const OpenDrive& drive;
};

OpenDrive& drive()
{
    static OpenDrive d;
    return d;
}

const SharedDrive& shared()
{
    static const SharedDrive s{drive()};
    return s;
}

// The chart's seeks go nowhere: nothing clicks here.
struct NoTransport : ITransport {
    PlayerStates::State state() const override { return PlayerStates::Closed; }
    int currentFrame() const override { return 0; }
    const IVideoInfo* info() const override { return nullptr; }
    bool hasAdjacentFile(bool) const override { return false; }
    bool hasAdjacentDate(bool) const override { return false; }
    void playFrom(int) override {}
    void resume() override {}
    void pause() override {}
    void seek(int) override {}
    void openAdjacentFile(bool) override {}
    void openAdjacentDate(bool) override {}
};

NoTransport& noTransport()
{
    static NoTransport t;
    return t;
}

void BM_InfoPanelTick(benchmark::State& state)
{
    ensureBenchApplication();
    InfoPanel panel(nullptr, shared());
    panel.resize(209, 180);
    QImage screen(panel.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        drive().tick();
        panel.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_InfoPanelTick)->Unit(benchmark::kMicrosecond);

void BM_ChartTick(benchmark::State& state)
{
    ensureBenchApplication();
    LineChart chart(nullptr, shared(), noTransport());
    chart.resize(1000, 90);
    QImage screen(chart.size(), QImage::Format_RGB32);
    chart.render(&screen);
    const int drawn = chart.picturesDrawn();
    for (auto _ : state) {
        drive().tick();
        chart.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    if (chart.picturesDrawn() != drawn)
        state.SkipWithError("the chart picture was drawn again during playback");
    state.counters["frames"] = drive().metadata->frameCount();
}
BENCHMARK(BM_ChartTick)->Unit(benchmark::kMicrosecond);

void BM_ChartNewRecording(benchmark::State& state)
{
    ensureBenchApplication();
    LineChart chart(nullptr, shared(), noTransport());
    chart.resize(1000, 90);
    QImage screen(chart.size(), QImage::Format_RGB32);
    chart.render(&screen);
    for (auto _ : state) {
        chart.clearPicture();
        chart.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_ChartNewRecording)->Unit(benchmark::kMicrosecond);

void BM_PicturePaint(benchmark::State& state)
{
    ensureBenchApplication();
    ViewListener listener;
    VideoPlayer player(listener, std::make_unique<FakeWaveOutDevice>());
    VideoView view(nullptr, player);
    view.resize(644, 485); // the main window's usual view
    if (!player.openEntry(player.setSingleFile(benchRecording()))) {
        state.SkipWithError("the drive did not open");
        return;
    }
    player.showFrame(100);
    while (player.shownFrame() != 100)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QPointF centre = QRectF(view.rect()).center();
    const int notches = static_cast<int>(std::lround(3 * std::log2(static_cast<double>(state.range(0)))));
    QWheelEvent wheel(centre, centre, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    QImage screen(view.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.counters["zoom"] = view.zoom().factor();
}
// Qt may scale on threads of its own: the processor time counts every thread.
BENCHMARK(BM_PicturePaint)->Arg(1)->Arg(4)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace
