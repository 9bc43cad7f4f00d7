// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/LinkLabel.h"

#include "errors/Exception.h"
#include "ui/about/HelpPage.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(QWidget* parent, const QString& text) : Label(parent)
{
    // The underline is added to the inherited font, keeping its family and size.
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    if (!text.isEmpty())
        setText(text);
    setTextColour(QColor(0, 0, 255));
    setCursor(Qt::PointingHandCursor);
}

bool LinkLabel::handleMessage(QEvent* event)
{
    // A left release opens the support page and is consumed whether or not the page opened; other
    // buttons and events go to Label.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        try {
            openSupportPage();
        } catch (const Exception&) {
            // A page that cannot be opened is simply not shown.
        }
        return true;
    }
    return Label::handleMessage(event);
}
