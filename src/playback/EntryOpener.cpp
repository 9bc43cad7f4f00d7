/*
 * Opens catalogue entries for the player. A recording the ArchivePreparer finished for an
 * unchanged file is adopted. Otherwise the file is indexed on the UI thread inside a LoadingScope,
 * and the player's own events arriving meanwhile are held and posted again when the scope ends.
 * Warnings found while indexing gather in warnings_ and reach the player only through
 * startRecording, after the open has returned. File and date steps try candidate entries in turn;
 * when none opens, the watched recording is reopened and paused at its frame.
 */
#include "playback/EntryOpener.h"

#include "errors/Exception.h"
#include "loader/ImageLoader.h"
#include "playback/IPlayerListener.h"
#include "playback/VideoPlayer.h"

#include <QCoreApplication>

// An event of the player's own that arrived while a file was being indexed.
struct EntryOpener::HeldEvent {
    QEvent::Type type;
    // These fields are filled only for a FrameReady event; for any other type only `type` is kept,
    // and a plain QEvent of that type is posted again.
    std::uint64_t generation = 0;
    int index = 0;
    std::unique_ptr<Image> image;
    QImage shown;
    double shownGamma = 0.0;
};

// Indexing a file: the program around is busy, and the player's own events
// wait until the open returns, on every way out.
class EntryOpener::LoadingScope {
public:
    explicit LoadingScope(EntryOpener& opener) : opener_(opener)
    {
        // Set before the listener is told, so events pumped from then on are held by
        // holdWhileLoading.
        opener_.loading_ = true;
        opener_.listener_.setLoading(true);
    }
    ~LoadingScope()
    {
        opener_.loading_ = false;
        opener_.listener_.setLoading(false);
        // The list is moved out before posting. The reposted events are delivered from the queue
        // later, when loading_ is already false, so they are not held a second time. They keep
        // their order of arrival.
        for (auto& held : std::exchange(opener_.heldBack_, {})) {
            QEvent* event = new QEvent(held->type);
            if (held->type == LoaderEvent::FrameReady) {
                auto* frame = new FrameReadyEvent(held->generation, held->index, std::move(held->image));
                frame->shown = std::move(held->shown);
                frame->shownGamma = held->shownGamma;
                // The plain event made above is replaced by one carrying the held picture, and the
                // plain one is deleted, so one event per held entry is posted.
                delete std::exchange(event, frame);
            }
            QCoreApplication::postEvent(&opener_.player_, event);
        }
    }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    EntryOpener& opener_;
};

EntryOpener::EntryOpener(VideoPlayer& player, IPlayerListener& listener, ImageLoader& loader)
    : player_(player), listener_(listener), loader_(loader)
{
}

EntryOpener::~EntryOpener() = default;

bool EntryOpener::holdWhileLoading(QEvent& event)
{
    // Outside an open the event is left to the caller, untouched.
    if (!loading_)
        return false;
    auto held = std::make_unique<HeldEvent>();
    held->type = event.type();
    if (event.type() == LoaderEvent::FrameReady) {
        auto& frame = static_cast<FrameReadyEvent&>(event);
        held->generation = frame.generation;
        held->index = frame.index;
        // The picture and the shown copy are moved out, so the event the caller still holds keeps
        // neither.
        held->image = std::move(frame.image);
        held->shown = std::move(frame.shown);
        held->shownGamma = frame.shownGamma;
    }
    heldBack_.push_back(std::move(held));
    return true;
}

bool EntryOpener::openEntry(int index)
{
    // An index with no path fails before the player or the preparer is touched.
    const std::optional<QString> path = navigator_.entryPath(index);
    if (!path)
        return false;
    // A prepared recording opens without a pause: the last picture stays
    // until the first one of the new recording is decoded.
    std::unique_ptr<PreparedRecording> prepared = preparer_.take(*path);
    player_.beginEntry(*path, index, prepared != nullptr);
    // Emptied here because showWarning appends to it while openRecording runs.
    warnings_.clear();
    try {
        if (prepared) {
            loader_.adoptRecording(*prepared->archive);
            for (const QString& warning : prepared->warnings)
                warnings_.push_back(warning);
        } else {
            // Only the indexing on the UI thread marks the program busy; adopting reads nothing.
            // The scope's destructor runs on the way out of a throw too, before the handlers
            // below, so held events are always posted again.
            LoadingScope loading(*this);
            loader_.openRecording(*path, *this);
        }
    } catch (const VideoArchiveException&) {
        player_.dropPicture();
        return false;
    } catch (const Exception& e) {
        player_.dropPicture();
        rethrowAsBase(e);
    }
    // True tells the player the file was indexed here. The exchange hands over the warnings and
    // leaves warnings_ empty.
    player_.startRecording(prepared == nullptr, std::exchange(warnings_, {}));
    return true;
}

bool EntryOpener::openFirstReadable(int start, bool previous)
{
    // Stops at the first entry that opens; an empty list gives false.
    for (const int i : navigator_.entriesFrom(start, previous))
        if (openEntry(i))
            return true;
    return false;
}

// Tries each entry in turn. When none opens, the recording that was being
// watched is opened again and paused where it was, so a step onto damaged
// files never loses the user's place.
EntryStep EntryOpener::openFirstOf(const std::vector<int>& entries)
{
    // Read before the loop, since each attempt calls beginEntry, and dropPicture on failure, on
    // the player.
    const bool watching = player_.info() != nullptr;
    const int watchedEntry = player_.entryIndex();
    const int watchedFrame = player_.currentFrame();
    for (const int i : entries)
        if (openEntry(i))
            return EntryStep::Opened;
    // For example, candidates 5 and 6 both fail while entry 4 was at frame 120: entry 4 opens
    // again, pauses at 120, and Unreadable is returned. If that reopen fails too, the result is
    // still Unreadable.
    if (watching && openEntry(watchedEntry))
        player_.pauseAt(watchedFrame);
    return EntryStep::Unreadable;
}

EntryStep EntryOpener::stepFile(bool previous)
{
    if (player_.state() == VideoPlayer::Playing)
        player_.pause();
    const std::vector<int> entries = navigator_.fileStepEntries(player_.entryIndex(), previous);
    if (entries.empty())
        return EntryStep::NoTarget;
    return openFirstOf(entries);
}

EntryStep EntryOpener::gotoAdjacentDate(bool previous)
{
    // The time is read before pausing, but playback is paused even when it is 0 and the step
    // returns Stayed.
    const std::int64_t time = navigator_.entryTime(player_.entryIndex());
    if (player_.state() == VideoPlayer::Playing)
        player_.pause();
    if (time == 0)
        return EntryStep::Stayed;
    const std::vector<int> entries = navigator_.dateStepEntries(player_.entryIndex(), previous);
    if (entries.empty())
        return EntryStep::NoTarget;
    const EntryStep step = openFirstOf(entries);
    if (step == EntryStep::Opened)
        player_.afterStep();
    return step;
}

void EntryOpener::prepareNextEntry(int entry)
{
    if (const std::optional<QString> next = nextEntryPath(entry))
        preparer_.prepare(*next);
}

ArchivePreparer::Status EntryOpener::nextEntryPreparation(int entry) const
{
    const std::optional<QString> next = nextEntryPath(entry);
    return next ? preparer_.status(*next) : ArchivePreparer::Status::None;
}

std::optional<QString> EntryOpener::nextEntryPath(int entry) const
{
    // The next entry is the first candidate of a forward file step. There is none at the end of
    // the list or when that entry has no path.
    const std::vector<int> entries = navigator_.fileStepEntries(entry, false);
    if (entries.empty())
        return std::nullopt;
    return navigator_.entryPath(entries.front());
}

void EntryOpener::showLoadingProgress(int percent)
{
    listener_.showLoadingProgress(percent);
}

void EntryOpener::pumpEvents()
{
    // Runs every pending event during indexing; the player's own ones reach holdWhileLoading,
    // which keeps them because loading_ is set.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Shown once the open has returned, never from inside it.
void EntryOpener::showWarning(const QString& text)
{
    // Gathered during openRecording and handed to startRecording at the end of openEntry.
    warnings_.push_back(text);
}
