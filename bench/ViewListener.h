#pragma once

#include "playback/IPlayerListener.h"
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
