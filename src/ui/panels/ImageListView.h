// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/framework/Window.h"

#include <QPixmap>

class QListWidget;

// A one-row list of small pictures (71 x 53), single selection, inside the
// thumbnail strip. The strip fills it; it draws nothing of its own.
class ImageListView : public Window {
public:
    static constexpr QSize kSize{506, 90};
    static constexpr QSize kPictureSize{71, 53};

    explicit ImageListView(QWidget* parent);

    int pictureCount() const;
    int selectedIndex() const { return selectedIndex_; }

    // Drops the selection's framed picture, every picture and every item.
    void clear();

    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr; // child: deleted with the view
    QPixmap selectionBitmap_;
    int selectedIndex_ = 0;
};
