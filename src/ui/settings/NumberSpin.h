// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <optional>

class QLineEdit;
class QToolButton;

// The number the edit falls back to when it loses the focus: the text read
// as strtol reads it (leading white space, an optional sign, digits; a
// number too large for it clamps), clamped into [minimum, maximum]. Text
// that holds no number, or anything but white space after it, gives
// `lastValid`. So "7 " is 7, "-3" is the minimum, "75" the maximum of 0..59,
// and "1a" or "" the last valid value.
int normaliseNumberText(const QString& text, int minimum, int maximum, int lastValid);

// Up and down arrows beside a plain edit that holds an integer, for the hour
// and the minute. The edit takes any keystroke; the arrows and the Up/Down
// keys step the number within its range; when the edit loses the focus its
// text is normalised and remembered as the last valid value.
class NumberSpin : public QWidget {
public:
    NumberSpin(QWidget* parent, QLineEdit* buddy, int minimum, int maximum);

    // Shows `value` (clamped) in the edit and remembers it as valid.
    void setPosition(int value);
    // The edit's number when its whole text is one within the range;
    // nothing otherwise (the caller warns).
    std::optional<int> position() const;
    int lastValid() const { return lastValid_; }

    void normalise();
    void step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* buddy_;
    int minimum_;
    int maximum_;
    int lastValid_;
};
