// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QLabel;
class QPushButton;
class QWidget;

// Dialog templates are laid out in dialog units: a quarter of the font's
// mean character width across, an eighth of its height down.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    QRect rect(int x, int y, int w, int h) const { return {toX(x), toY(y), toX(w), toY(h)}; }
    QSize size(int w, int h) const { return {toX(w), toY(h)}; }

private:
    int toX(int units) const { return (units * baseX_ + 2) / 4; }
    int toY(int units) const { return (units * baseY_ + 4) / 8; }

    int baseX_;
    int baseY_;
};

// The font every dialog template names, with the Japanese fonts at hand.
QFont dialogFont();

// Gives `dialog` its template's title, font and fixed size (in dialog units)
// and returns the units its controls are placed in.
DialogUnits applyTemplate(QWidget* dialog, const QString& title, int width, int height);

// A static text control of a template; id 0 for one that nothing refers to.
// Every control carries its id as its object name.
QLabel* addStatic(QWidget* dialog, int id, const QRect& rect, Qt::Alignment alignment);
// A push button of a template, carrying its id as its object name.
QPushButton* addPushButton(QWidget* dialog, int id, const QString& text, const QRect& rect);
