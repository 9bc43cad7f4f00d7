// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/framework/DialogTemplate.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QString>

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // baseX_ is the mean letter width rounded: 52 letters totalling 371 px give 371/26 = 14, then
    // (14+1)/2 = 7. toX then takes a quarter of it per unit.
    baseX_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    // baseY_ is the full line height; toY takes an eighth of it per unit, rounded.
    baseY_ = metrics.height();
}

QFont dialogFont()
{
    QFont font;
    // The families are tried in order; when none is installed, Qt substitutes its own choice.
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSize(11);
    return font;
}

DialogUnits applyTemplate(QWidget* dialog, const QString& title, int width, int height)
{
    dialog->setWindowTitle(title);
    dialog->setFont(dialogFont());
    const DialogUnits units(dialog->font());
    // With baseX_ 7 and baseY_ 16, 200×100 units give (200·7+2)/4 = 350 by (100·16+4)/8 = 200
    // pixels.
    dialog->setFixedSize(units.size(width, height));
    return units;
}

QLabel* addStatic(QWidget* dialog, int id, const QRect& rect, Qt::Alignment alignment)
{
    auto* label = new QLabel(dialog);
    // Id 0 gets no object name, so no lookup by name can find that label.
    if (id != 0)
        label->setObjectName(QString::number(id));
    label->setGeometry(rect);
    label->setAlignment(alignment);
    // Word wrap lets a long text fill the fixed rectangle over several lines.
    label->setWordWrap(true);
    return label;
}

QPushButton* addPushButton(QWidget* dialog, int id, const QString& text, const QRect& rect)
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(QString::number(id));
    button->setGeometry(rect);
    return button;
}
