// SPDX-License-Identifier: GPL-3.0-or-later
// Reviewing frame by frame: from a key's step until the picture of the new
// frame is on the view, forward and backward, on the three-minute drive.
//   BM_StepForward / BM_StepBackward: one frame each way from the middle;
//   BM_StepLong: five seconds back and forth, beyond what a decode ahead
//                could have prepared.
// Every step should take well under 50 ms, and a step back no more than one
// forward: each frame's picture is read and decoded on its own.

#include "BenchApplication.h"
#include "BenchRecording.h"
#include "ViewListener.h"
#include "playback/FakeWaveOutDevice.h"
#include "playback/ReviewSteps.h"
#include "playback/VideoPlayer.h"
#include "recording/VideoInfo.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The player and the view the main window would put it in.
class Reviewer : public ViewListener {
public:
    Reviewer()
        : player(*this, std::make_unique<FakeWaveOutDevice>())
    {
        player.openEntry(player.setSingleFile(benchRecording()));
        shown = std::make_unique<VideoView>(nullptr, player);
        shown->resize(644, 483);
        shown->show();
        view = shown.get();
    }

    // Steps to `frame` and returns once its picture has been painted.
    void showAndWait(int frame)
    {
        player.showFrame(frame);
        while (player.shownFrame() != frame)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    int frameCount() const { return player.info() ? player.info()->frameCount() : 0; }

    VideoPlayer player;
    std::unique_ptr<VideoView> shown;
};

Reviewer& reviewer()
{
    ensureBenchApplication();
    static Reviewer r;
    return r;
}

void stepBy(benchmark::State& state, int step)
{
    Reviewer& r = reviewer();
    const int middle = r.frameCount() / 2;
    if (middle < 2 * ReviewSteps::kLongStepFrames) {
        state.SkipWithError("the drive did not open");
        return;
    }
    r.showAndWait(middle);
    int frame = middle;
    for (auto _ : state) {
        frame += step;
        if (std::abs(frame - middle) > 2 * ReviewSteps::kLongStepFrames) // stay inside the drive
            frame = middle;
        r.showAndWait(frame);
    }
}

void BM_StepForward(benchmark::State& state)
{
    stepBy(state, 1);
}
BENCHMARK(BM_StepForward)->Unit(benchmark::kMillisecond);

void BM_StepBackward(benchmark::State& state)
{
    stepBy(state, -1);
}
BENCHMARK(BM_StepBackward)->Unit(benchmark::kMillisecond);

void BM_StepLong(benchmark::State& state)
{
    Reviewer& r = reviewer();
    const int middle = r.frameCount() / 2;
    bool back = false;
    for (auto _ : state) {
        r.showAndWait(back ? middle - ReviewSteps::kLongStepFrames : middle);
        back = !back;
    }
}
BENCHMARK(BM_StepLong)->Unit(benchmark::kMillisecond);

} // namespace
