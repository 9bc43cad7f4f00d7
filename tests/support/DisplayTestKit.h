// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/ResourceImages.h"
#include "recording/VideoInfo.h"
#include "support/QtApp.h"
#include "playback/ShownRecording.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace display_test {

// A recording given frame by frame; a frame without a record is nullopt.
class FakeVideoInfo : public IVideoInfo {
public:
    // Index is the frame number. A nullopt entry makes frameAt return null, the way a frame
    // without a record would.
    std::vector<std::optional<FrameRecord>> frames;
    bool informationMissing = false;

    // Only time and gMagnitude are set; every other field keeps its default.
    static FrameRecord at(std::int64_t time, double g = 0.0)
    {
        FrameRecord r;
        r.time = time;
        r.gMagnitude = g;
        return r;
    }

    // Fixed answers: no codes, no current frame (index −1, null record) and no event frames, so
    // only the frames vector and informationMissing change what a display sees.
    QString fourDigitCode() const override { return {}; }
    QString eightDigitCode() const override { return {}; }
    std::int32_t reservedNumber() const override { return 0; }
    std::int32_t currentIndex() const override { return -1; }
    const FrameRecord* currentFrameRecord() const override { return nullptr; }
    double reservedValue1() const override { return 0.0; }
    double reservedValue2() const override { return 0.0; }
    std::int32_t frameCount() const override { return static_cast<std::int32_t>(frames.size()); }
    const FrameRecord* frameAt(std::int32_t index) const override
    {
        // A negative index, one at or past the end, and a nullopt slot all give null.
        if (index < 0 || index >= frameCount() || !frames[static_cast<std::size_t>(index)])
            return nullptr;
        return &*frames[static_cast<std::size_t>(index)];
    }
    std::int32_t framesPerRequest() const override { return 1; }
    bool isInformationMissing() const override { return informationMissing; }
    std::int64_t firstFrameTime() const override { return 0; }
    std::int64_t lastFrameTime() const override { return 0; }
    std::int64_t startTime() const override { return 0; }
    std::int32_t nextEventFrame(std::int32_t) const override { return -1; }
    void copyEventFrames(std::vector<std::int32_t>&) const override {}
    void buildEventFrames() override {}
};

// What the test shows: it changes these between paints.
struct ShownState {
    const IVideoInfo* info = nullptr;
    int frame = 0;
};

class FakeShownRecording : public IShownRecording {
public:
    // Keeps a reference, not a copy, so a change to the ShownState shows in the next call. The
    // state must outlive this object.
    explicit FakeShownRecording(const ShownState& state) : state_(state) {}
    const IVideoInfo* info() const override { return state_.info; }
    int currentFrame() const override { return state_.frame; }

private:
    const ShownState& state_;
};

inline QImage grabOf(QWidget& widget)
{
    // grab paints the widget afresh. Converting to RGB32 lets two images be compared pixel by
    // pixel whatever format the grab came in.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What a shown top-level window has on screen now; unlike grabOf, nothing is
// painted afresh.
inline QImage onScreen(QWidget& widget)
{
    return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts the paints a window receives, and keeps the region of the last.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }

    int paints = 0;
    QRegion lastRegion;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            lastRegion = static_cast<QPaintEvent*>(event)->region();
        }
        // Returning false lets every paint go on to the widget, so counting does not change what
        // is drawn.
        return false;
    }
};

// An interface picture as it lands on screen.
inline QImage pictureOf(const AlphaImage& picture)
{
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    QPainter painter(&image);
    // The picture is drawn at the origin of an image exactly its own size, so every one of its
    // pixels lands on the result.
    picture.drawAt(painter, 0, 0);
    return image;
}

} // namespace display_test
