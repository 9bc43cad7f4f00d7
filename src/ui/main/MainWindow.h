// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/IPlayerListener.h"
#include "playback/IWaveOutDevice.h"
#include "playback/VideoPlayer.h"
#include "ui/framework/Window.h"

#include <QString>
#include <array>
#include <memory>

class ClientLayout;
class EventListWindow;
class QActionGroup;
class PictureSoundControl;
class PlayerTransport;
class QMenu;
class QMenuBar;
class RecordingOpening;

// The program's only top-level window: the frame around the client area
// (ClientLayout: the panels and where they sit), the menu and its commands,
// closing and dropped files. It owns the player (the engine) and hears from it
// as its listener, handing opening, stepping and the title to RecordingOpening
// and the displays to the client area.
class MainWindow : public Window, public IPlayerListener {
public:
    enum Command {
        OpenCommand = 40004,
        ExitCommand = 40005,
        DeviceSettingsCommand = 40012,
        DateTimeCommand = 40015,
        HelpCommand = 40019,
        AboutCommand = 40020,
        RestoreCardCommand = 40024,
        EventListCommand = 40120,
        // One command per PlaybackSpeed, slowest first.
        FirstSpeedCommand = 40040,
        LastSpeedCommand = FirstSpeedCommand + static_cast<int>(PlaybackSpeed::kFactors.size()) - 1,
    };

    // The client area below the menu bar at start, and the least it can be.
    static constexpr QSize kInitialClientSize{874, 640};
    static constexpr QSize kMinimumClientSize{792, 587};

    // The player plays its sound on `soundDevice` (tests hand in a fake one).
    explicit MainWindow(std::unique_ptr<IWaveOutDevice> soundDevice = createSystemWaveOutDevice());
    ~MainWindow() override;

    // Runs a menu command; ignored while busy. Every command but Exit and the
    // event list (which searches while the viewer plays on) first pauses
    // playback.
    void runCommand(int id);

    // Plays at `speed` from now on; the speed menu and the picture show it.
    void setPlaybackSpeed(PlaybackSpeed speed);

    // Opens `path` as the open command opens a chosen file (a file given on
    // the command line or dropped on the window); ignored while busy.
    void openFile(const QString& path);

    // IPlayerListener
    void refreshPlaybackDisplay() override;
    void pictureChanged() override;
    void showLoadingProgress(int percent) override;
    void setLoading(bool loading) override;
    void recordingDisplaysChanged() override;
    void showWarning(const QString& text) override;
    void endOfFileReached() override;
    void folderMissing() override;

    // Set while the player loads a file (setLoading): commands and closing
    // are refused, and a menu opened meanwhile closes again.
    bool isBusy() const { return busy_; }
    void setBusy(bool busy) { busy_ = busy; } // for tests: the program sets it only through setLoading
    // The top-level menus, greyed while a file loads.
    void setMenusEnabled(bool enabled);

    // Stops everything that runs on its own (playback, timers) before a
    // fatal error is shown.
    void emergencyStop();

    ClientLayout* clientArea() const { return layout_; }
    // The event list window, once the command has made it; null before.
    EventListWindow* eventList() const { return eventList_; }
    RecordingOpening& opening() const { return *opening_; }
    QMenuBar* menuBar() const { return menuBar_; }
    VideoPlayer* player() const { return player_.get(); }

    QString cardFolder; // the card folder remembered for the settings dialogs and the restore

protected:
    bool handleMessage(QEvent* event) override;

private:
    struct MenuCommand;
    static const MenuCommand kMenuCommands[];

    void buildMenu();
    // The menu a row of the table sits in: `current` when it is that menu,
    // else a new one (a submenu inside its top-level menu).
    QMenu* menuFor(int textId, QMenu* current);
    QMenu* topLevelMenu(int textId);
    void closeRequested(QEvent* event);
    bool confirmExit();
    bool handleDrop(QEvent* event);
    void placeWindow();
    void showEventList();

    QMenuBar* menuBar_ = nullptr;
    std::array<QMenu*, 4> menus_{};
    std::size_t menuCount_ = 0;
    QActionGroup* speedActions_ = nullptr;
    std::unique_ptr<VideoPlayer> player_;
    std::unique_ptr<PlayerTransport> transport_;
    std::unique_ptr<PictureSoundControl> pictureSound_;
    ClientLayout* layout_ = nullptr;
    std::unique_ptr<RecordingOpening> opening_;
    EventListWindow* eventList_ = nullptr; // a child window: it goes with this one

    bool busy_ = false;
    bool closing_ = false;
};
