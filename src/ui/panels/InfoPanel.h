// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/SkinGlyphs.h"
#include "ui/framework/Window.h"
#include "playback/ShownRecording.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>


// The date and the time of day of a recording time, in local time, or
// dashes when there is no time (0) or it cannot be converted.
struct ReadoutTexts {
    QString date; // "%04d/%02d/%02d"
    QString time; // "%02d:%02d:%02d"

    static ReadoutTexts of(std::int64_t seconds);
    bool operator==(const ReadoutTexts&) const = default;
};

// The date and time readout at the top of the right column. Every paint
// reads the open recording and the frame on screen; it remembers only what
// the window shows, so that a refresh that changes nothing paints nothing.
class InfoPanel : public Window {
public:
    static constexpr QPoint kDateAt{62, 80};
    static constexpr QPoint kTimeAt{20, 105};
    // Where the notice about missing information is wrapped.
    static constexpr QRect kNoticeBox{35, 70, 135, 90};
    static constexpr QRgb kNoticeColour = 0xFF0000FF; // pure blue

    InfoPanel(QWidget* parent, const IShownRecording& shown);

    // Repaints when the readout differs from what the window shows: the
    // time moves once a second, the refreshes come with every frame.
    void refresh();

protected:
    bool handleMessage(QEvent* event) override;

private:
    // What the panel shows: the notice, or a date and a time.
    struct Readout {
        bool informationMissing = false;
        ReadoutTexts texts;
        bool operator==(const Readout&) const = default;
    };

    Readout readout() const;
    void paintInfo(QPainter& painter, const Readout& readout);

    const IShownRecording& shown_;
    std::optional<Readout> shownReadout_; // set by a paint of the whole window
    AlphaImage background_{ImageId::InformationPanelBackground};
    GlyphSet smallGlyphs_;
    GlyphSet largeGlyphs_;
};
