// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/IPlayerListener.h"
#include "playback/VideoPlayer.h"
#include "ui/video/VideoView.h"

// Stands in for the main window in the benchmarks: each new picture is
// painted on `view` on the spot, as the main window has it painted; the
// rest of what the player says is ignored.
class ViewListener : public IPlayerListener {
public:
    void refreshPlaybackDisplay() override {}
    void pictureChanged() override
    {
        if (view)
            view->pictureChanged();
    }
    void showLoadingProgress(int) override {}
    void setLoading(bool) override {}
    void recordingDisplaysChanged() override {}
    void showWarning(const QString&) override {}
    void endOfFileReached() override {}
    void folderMissing() override {}

    VideoView* view = nullptr;
};

// A player whose pictures `listener` paints into a shown 640 x 480 view, as
// in the main window; the listener reaches the player through `player`.
class ViewedPlayer {
public:
    explicit ViewedPlayer(ViewListener& listener)
        : listener_(listener), player_(new VideoPlayer(listener)), view_(nullptr, *player_)
    {
        listener.view = &view_;
        view_.resize(640, 480);
        view_.show();
    }
    ~ViewedPlayer()
    {
        listener_.view = nullptr;
        delete player_;
    }
    ViewedPlayer(const ViewedPlayer&) = delete;
    ViewedPlayer& operator=(const ViewedPlayer&) = delete;

    VideoPlayer& player() { return *player_; }

private:
    ViewListener& listener_;
    VideoPlayer* player_; // deleted before the view that paints it
    VideoView view_;
};
