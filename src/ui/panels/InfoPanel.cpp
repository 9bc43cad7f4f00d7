// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/InfoPanel.h"

#include "recording/VideoInfo.h"
#include "text/TextTable.h"
#include "ui/framework/SystemColours.h"

#include <QPaintEvent>
#include <QPainter>
#include <ctime>

ReadoutTexts ReadoutTexts::of(std::int64_t seconds)
{
    // Negative times are refused like 0: the recorder's clock starts in 2000.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // 0, any negative time or a failed conversion gives the dashes "----/--/--" and "--:--:--".
    if (seconds <= 0 || !localtime_r(&t, &local))
        return {QStringLiteral("----/--/--"), QStringLiteral("--:--:--")};
    // tm_year counts from 1900 and tm_mon from 0, so tm_mon 0 is printed as month 01.
    return {QString::asprintf("%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            QString::asprintf("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec)};
}

InfoPanel::InfoPanel(QWidget* parent, const IShownRecording& shown)
    : Window(parent), shown_(shown), smallGlyphs_(skinSmallDigits()), largeGlyphs_(skinLargeDigits())
{
}

void InfoPanel::refresh()
{
    // After a partial paint shownReadout_ is empty, which never equals a readout, so the next
    // refresh repaints the whole panel.
    if (shownReadout_ != readout())
        repaint();
}

bool InfoPanel::handleMessage(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // The readout is taken once and both painted and remembered, so what is remembered is
        // exactly what was drawn.
        const Readout now = readout();
        QPainter painter(this);
        drawBackgroundOrFill(painter, background_, rect());
        paintInfo(painter, now);
        // After a paint of part of the window, the rest may show an older readout.
        const bool whole = QRegion(rect()).subtracted(static_cast<QPaintEvent*>(event)->region()).isEmpty();
        shownReadout_ = whole ? std::optional<Readout>(now) : std::nullopt;
        return true;
    }
    return Window::handleMessage(event);
}

InfoPanel::Readout InfoPanel::readout() const
{
    const IVideoInfo* info = shown_.info();
    // The notice takes precedence over any time; its texts are left empty.
    if (info && info->isInformationMissing())
        return {true, {}};
    // No recording or no record for the frame on screen gives time 0, which shows as dashes.
    const FrameRecord* record = info ? info->frameAt(shown_.currentFrame()) : nullptr;
    return {false, ReadoutTexts::of(record ? record->time : 0)};
}

void InfoPanel::paintInfo(QPainter& painter, const Readout& readout)
{
    if (readout.informationMissing) {
        painter.setPen(QColor::fromRgb(kNoticeColour));
        painter.drawText(kNoticeBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         resourceText(TextId::InformationMissing));
        return;
    }
    smallGlyphs_.draw(painter, readout.texts.date, kDateAt.x(), kDateAt.y());
    largeGlyphs_.draw(painter, readout.texts.time, kTimeAt.x(), kTimeAt.y());
}
