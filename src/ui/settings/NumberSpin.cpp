// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/NumberSpin.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// As much of an edit's text as the check reads.
constexpr int kMaxTextLength = 256;

struct ParsedNumber {
    long value = 0;
    bool valid = false; // a number, with nothing but white space after it
};

// Worked examples: " 12" and "12 " are valid 12, "12a" is invalid, and "" is invalid because no
// digit is read. A longer text is judged by its first 256 characters only.
ParsedNumber parseNumber(const QString& text)
{
    // Anything outside Latin-1 (full-width digits, say) turns into '?',
    // which no number contains.
    const QByteArray bytes = text.left(kMaxTextLength).toLatin1();
    const char* start = bytes.constData();
    char* end = nullptr;
    ParsedNumber parsed;
    // strtol saturates at LONG_MIN or LONG_MAX on overflow; the value still counts as valid and is
    // clamped later.
    parsed.value = std::strtol(start, &end, 10);
    if (end == start)
        return parsed;
    while (*end && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    parsed.valid = *end == '\0';
    return parsed;
}

} // namespace

int normaliseNumberText(const QString& text, int minimum, int maximum, int lastValid)
{
    const ParsedNumber parsed = parseNumber(text);
    if (!parsed.valid)
        return lastValid;
    // The value is clamped as a long first, so the cast to int cannot overflow.
    return static_cast<int>(std::clamp<long>(parsed.value, minimum, maximum));
}

NumberSpin::NumberSpin(QWidget* parent, QLineEdit* buddy, int minimum, int maximum)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum), lastValid_(minimum)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Up adds 1 and down subtracts 1.
    for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        // The arrows never take the focus, so clicking them leaves the focus in the edit.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The delta is copied through an init-capture because a lambda cannot capture a structured
        // binding before C++20.
        connect(button, &QToolButton::clicked, this, [this, delta = delta] { step(delta); });
        layout->addWidget(button);
    }
    buddy_->installEventFilter(this);
}

void NumberSpin::setPosition(int value)
{
    // Stepping past either end stops there rather than wrapping: Up at 23 stays 23.
    lastValid_ = std::clamp(value, minimum_, maximum_);
    buddy_->setText(QString::number(lastValid_));
}

std::optional<int> NumberSpin::position() const
{
    const ParsedNumber parsed = parseNumber(buddy_->text());
    // Unlike normalise, this does not clamp: "75" gives nothing for the range 0..59.
    if (!parsed.valid || parsed.value < minimum_ || parsed.value > maximum_)
        return std::nullopt;
    return static_cast<int>(parsed.value);
}

void NumberSpin::normalise()
{
    setPosition(normaliseNumberText(buddy_->text(), minimum_, maximum_, lastValid_));
}

void NumberSpin::step(int delta)
{
    // The step normalises first, so typed text counts: "5" then Up gives 6, and "abc" then Up
    // gives the last valid value plus 1.
    normalise();
    setPosition(lastValid_ + delta);
}

bool NumberSpin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy_) {
        if (event->type() == QEvent::FocusOut) {
            // The focus-out event is not consumed; it goes on to the edit after the text is
            // normalised.
            normalise();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                step(key == Qt::Key_Up ? 1 : -1);
                // Consuming Up and Down keeps the edit from handling those keys as well.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
