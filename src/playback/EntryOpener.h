#pragma once

#include "loader/ArchivePreparer.h"
#include "playback/Navigator.h"
#include "recording/ILoadingProgress.h"

#include <QEvent>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class IPlayerListener;
class ImageLoader;
class VideoPlayer;

// What a step to another file or date came to.
enum class EntryStep {
    Opened,     // a file in that direction opened and is the recording now
    NoTarget,   // nothing lies in that direction: the recording stays as it was
    Unreadable, // nothing in that direction could be read: the recording
                // watched is open again where it was, paused
    Stayed,     // a date step from a file without a date: nothing moved
};

// The loading half of the engine, beside the player's clock: which entry of
// the catalogue to open, opening it (indexing it on the UI thread, or taking
// over what was prepared while the one before played), and the file and date
// steps that try entries in turn. While a file is indexed the program around
// is busy and the player's own events wait here until the open returns.
// The player owns it; it hands each opened recording to the player.
class EntryOpener : private ILoadingProgress {
public:
    EntryOpener(VideoPlayer& player, IPlayerListener& listener, ImageLoader& loader);
    ~EntryOpener() override;
    EntryOpener(const EntryOpener&) = delete;
    EntryOpener& operator=(const EntryOpener&) = delete;

    Navigator& navigator() { return navigator_; }
    const Navigator& navigator() const { return navigator_; }

    bool openEntry(int index);
    bool openFirstReadable(int start, bool previous);
    EntryStep stepFile(bool previous);
    EntryStep gotoAdjacentDate(bool previous);

    // The entry that follows `entry` is indexed in the background.
    void prepareNextEntry(int entry);
    ArchivePreparer::Status nextEntryPreparation(int entry) const;
    void discardPreparation() { preparer_.discard(); }

    // While a file is indexed, an event of the player's own is kept (true)
    // and posted again once the open returns.
    bool holdWhileLoading(QEvent& event);

private:
    struct HeldEvent;
    class LoadingScope;

    void showLoadingProgress(int percent) override;
    void pumpEvents() override;
    void showWarning(const QString& text) override;

    EntryStep openFirstOf(const std::vector<int>& entries);
    std::optional<QString> nextEntryPath(int entry) const;

    VideoPlayer& player_;
    IPlayerListener& listener_;
    ImageLoader& loader_;
    Navigator navigator_;
    // While a file plays, the one that follows it is indexed here.
    ArchivePreparer preparer_;

    // UI thread only.
    bool loading_ = false;
    std::vector<std::unique_ptr<HeldEvent>> heldBack_; // own events that arrived while loading
    QStringList warnings_;                              // found while indexing the file being opened
};
