#pragma once

#include "playback/IPlayerListener.h"
#include "playback/VideoPlayer.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

// Stands in for the main window and remembers what the player told it. The
// window answers a notice by calling the player (the next file opens,
// everything closes, a message box runs its own event loop), so a notice
// that arrives while the player is inside its own tick, open or event fails
// the test it comes in.
class ListenerSpy : public IPlayerListener {
public:
    void refreshPlaybackDisplay() override { ++refreshes; }
    void pictureChanged() override
    {
        ++pictures;
        withPicture.push_back(player && player->currentImage());
    }
    void showLoadingProgress(int percent) override { progress.push_back(percent); }
    void setLoading(bool loading) override { loadingCalls.push_back(loading); }
    void recordingDisplaysChanged() override { ++displayResets; }

    void showWarning(const QString& text) override
    {
        expectOutsideThePlayer("a warning");
        warnings.push_back(text);
    }
    void endOfFileReached() override
    {
        expectOutsideThePlayer("the end of a file");
        adjacentFiles.push_back(false);
    }
    void folderMissing() override
    {
        expectOutsideThePlayer("the vanished folder");
        ++folderMissings;
        EXPECT_EQ(player->state(), VideoPlayer::Closed) << "closed before it tells";
    }

    VideoPlayer* player = nullptr;
    int refreshes = 0;
    int pictures = 0;
    int folderMissings = 0;
    int displayResets = 0;
    std::vector<int> progress;
    std::vector<QString> warnings;
    std::vector<bool> adjacentFiles;
    std::vector<bool> loadingCalls;
    std::vector<bool> withPicture; // at each pictureChanged: was there a picture to show

private:
    void expectOutsideThePlayer(const char* notice) const
    {
        ASSERT_NE(player, nullptr);
        EXPECT_FALSE(player->insideOperation())
            << notice << " was told while the player was inside its own tick, open or event";
    }
};
