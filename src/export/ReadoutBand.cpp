// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ReadoutBand.h"

#include "export/EvidenceTime.h"
#include "recording/FrameRecord.h"
#include "recording/RecordingFormat.h"

#include <QFontDatabase>
#include <QPainter>

namespace {

constexpr char kFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr char kFallbackFamily[] = "DejaVu Sans";

// The skin's digit colour on black, so that font and glyphs read as one.
constexpr QRgb kBackground = 0xff000000;
constexpr QRgb kText = 0xffe8f4f8;
constexpr QRgb kEventFill = 0xffd81e1e;

// Where each reading sits on the band (pixels).
constexpr int kMargin = 12;
constexpr int kDateTop = 8;
constexpr int kTimeTop = 25;
constexpr int kBaseline = 55;
constexpr int kSpeedRight = 292;
constexpr int kUnitGap = 5;
constexpr int kGLeft = 372;
constexpr QRect kEventBox{488, 10, 140, 44}; // on even pixels, as 4:2:0 colour is

// The font by file, so that every machine draws the same letters; by
// family when the file is not where Debian puts it.
QString bandFontFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QString::fromLatin1(kFallbackFamily) : families.first();
    }();
    return family;
}

QFont bandFont(int pixelSize)
{
    QFont font(bandFontFamily());
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

} // namespace

ReadoutBand::ReadoutBand()
    : smallDigits_(skinSmallDigits()), largeDigits_(skinLargeDigits()), labelFont_(bandFont(15)),
      valueFont_(bandFont(28)), eventFont_(bandFont(30))
{
}

QImage ReadoutBand::draw(const FrameRecord& record) const
{
    QImage band(kWidth, kHeight, QImage::Format_RGB32);
    band.fill(kBackground);
    QPainter painter(&band);
    painter.setPen(QColor::fromRgb(kText));

    // "2026-05-01T08:30:00+09:00": the date and the time in the skin's
    // digits, the offset beside the date in letters.
    const QString when = isoDateTimeWithOffset(record.time);
    const QString date = when.isEmpty() ? QStringLiteral("----------") : when.left(10);
    const QString time = when.isEmpty() ? QStringLiteral("--:--:--") : when.mid(11, 8);
    const int dateWidth = smallDigits_.draw(painter, date, kMargin, kDateTop);
    painter.setFont(labelFont_);
    painter.drawText(kMargin + dateWidth + kUnitGap, kDateTop + 12, when.mid(19));
    largeDigits_.draw(painter, time, kMargin, kTimeTop);

    const QString speed = QString::number(record.speed);
    const int speedWidth = speed.size() * largeDigits_.glyph(u'0')->width();
    largeDigits_.draw(painter, speed, kSpeedRight - speedWidth, kTimeTop);
    painter.drawText(kSpeedRight + kUnitGap, kBaseline, QStringLiteral("km/h"));

    painter.drawText(kGLeft, kBaseline, QStringLiteral("G"));
    painter.setFont(valueFont_);
    painter.drawText(kGLeft + 16, kBaseline, QString::number(record.gMagnitude, 'f', 2));

    if (record.eventMark == RecordingFormat::kEventMark) {
        painter.fillRect(kEventBox, QColor::fromRgb(kEventFill));
        painter.setPen(Qt::white);
        painter.setFont(eventFont_);
        painter.drawText(kEventBox, Qt::AlignCenter, QStringLiteral("EVENT"));
    }
    return band;
}
