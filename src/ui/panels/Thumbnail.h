// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/ResourceImages.h"
#include "ui/controls/ImageButtonListener.h"
#include "ui/framework/Window.h"

#include <array>
#include <memory>

class Image;
class ImageButton;
class ImageListView;
class ImageLoader;
class TrackToolTip;

// The thumbnail strip: a one-row list of small pictures between buttons for
// the first, previous, next and last picture, with a picture loader of its
// own, made (with its thread) when the strip is first shown. The main window
// keeps it hidden and disabled and resets it on every open and close, so it
// stays empty and has no loader.
class Thumbnail : public Window, public ImageButtonListener {
public:
    enum Button { First, Last, Previous, Next };
    static constexpr int kTickIntervalMs = 50;
    static constexpr int kHeight = 94;

    explicit Thumbnail(QWidget* parent);
    ~Thumbnail() override;

    // Forgets every picture and closes the loader's recording.
    void reset();
    // All disabled until every picture is in; then by the selection.
    void updateButtons();

    ImageListView* listView() const { return listView_; }
    ImageButton* button(Button which) const { return buttons_[which]; }
    const TrackToolTip* tips() const { return tips_; }
    // Null until the strip is first shown.
    ImageLoader* loader() const { return loader_.get(); }

    // ImageButtonListener: there is nothing to step through.
    void clicked(ImageButton*) override {}
    void pressed(ImageButton*) override {}

protected:
    bool handleMessage(QEvent* event) override;

private:
    void placeControls();
    void paintBackground();

    ImageListView* listView_ = nullptr;       // children: deleted with the panel
    std::array<ImageButton*, 4> buttons_{};
    TrackToolTip* tips_ = nullptr;

    AlphaImage left_{ImageId::ThumbnailStripBackgroundLeftEnd};
    AlphaImage middle_{ImageId::ThumbnailStripBackgroundMiddle};
    AlphaImage right_{ImageId::ThumbnailStripBackgroundRightEnd};

    int selection_ = 0;
    int loadedCount_ = 0;
    int pictureCount_ = 0;
    bool complete_ = false;
    std::unique_ptr<Image> pendingImage_; // the last picture the loader sent

    std::unique_ptr<ImageLoader> loader_; // last: its worker posts to this panel
};
