// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/ImageListView.h"

#include <QFont>
#include <QListWidget>

namespace {

QFont listFont()
{
    QFont font;
    // The families are tried in the order given; the TypeWriter hint lets a fixed-width face be
    // picked when none of them is installed.
    font.setFamilies({QString::fromUtf16(u"ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans Mono CJK JP")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

ImageListView::ImageListView(QWidget* parent) : Window(parent)
{
    // The size is fixed, and the list's geometry is set only here to fill it, so nothing resizes
    // the list afterwards.
    resize(kSize);
    list_ = new QListWidget(this);
    list_->setGeometry(rect());
    list_->setFont(listFont());
    list_->setViewMode(QListView::IconMode);
    list_->setFlow(QListView::LeftToRight);
    list_->setWrapping(false); // one row, scrolled sideways
    list_->setMovement(QListView::Static);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setIconSize(kPictureSize);
    setVisible(true); // shown together with its parent
}

int ImageListView::pictureCount() const
{
    return list_->count();
}

void ImageListView::clear()
{
    // The framed picture and the selected index are reset together with the items, so no selection
    // outlives the pictures.
    selectionBitmap_ = QPixmap();
    selectedIndex_ = 0;
    list_->clear();
}
