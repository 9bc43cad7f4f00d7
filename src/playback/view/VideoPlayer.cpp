/*
 * Drives playback of one recording chosen from a catalogue of data files, and shows its pictures.
 * Opening an entry closes the old recording, then indexes the new one through the loader inside a
 * LoadingScope, which holds back the player's own events until the open returns. After that it
 * requests the first picture and opens the sound. Ticks armed on the loader move the play
 * position, using the sound position or, without sound, the wall clock. Each tick asks for the
 * next picture, and generation-tagged picture events come back and are shown letterboxed with the
 * brightness applied. Reaching the last frame stops playback and asks the host for the next file,
 * and date steps walk the per-entry local dates.
 */
#include "playback/view/VideoPlayer.h"

#include "errors/Exception.h"
#include "playback/SoundEvents.h"
#include "recording/RecordingFormat.h"
#include "recording/VideoInfo.h"
#include "text/TextTable.h"
#include "ui/framework/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <array>
#include <cmath>

namespace {

// The window starts at 640 by 480, the 4:3 shape that letterbox fits pictures to, so no bars show
// at first.
constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 480;
// Set on each successful call into openEntry; the header's default of 100 only holds before the
// first open.
constexpr int kTickIntervalMs = 35;
constexpr double kInitialGamma = 1.2;

// The folder of a path: trailing slashes dropped, then everything from the
// last run of slashes on.
QString folderOf(QString path)
{
    // Example: "/a//b/" loses its trailing slash, the cut backs over "//" to give "/a"; "/x" gives
    // "/"; a bare name gives an empty folder, which requestFrame takes as nothing to check.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    qsizetype cut = path.lastIndexOf('/');
    if (cut < 0)
        return {};
    while (cut > 0 && path[cut - 1] == '/')
        --cut;
    return cut == 0 ? QStringLiteral("/") : path.left(cut);
}

// "Earlier" as the recorder's dates are compared: any of day, month or year
// smaller, each by itself.
bool isEarlier(const CalendarDate& a, const CalendarDate& b)
{
    return a.day < b.day || a.month < b.month || a.year < b.year;
}

// Component by component in the same way as isEarlier, each of day, month and year by itself.
bool isLater(const CalendarDate& a, const CalendarDate& b)
{
    return a.day > b.day || a.month > b.month || a.year > b.year;
}

} // namespace

CalendarDate CalendarDate::ofTime(std::int64_t seconds)
{
    const auto t = RecordingFormat::toLocalDateTime(seconds);
    return {t.year, t.month, t.day};
}

// An event of the player's own that arrived while a file was being indexed.
struct VideoPlayer::HeldEvent {
    QEvent::Type type;
    // Generation, index and image are filled only for FrameReady; ticks and sound-finished events
    // keep just their type.
    std::uint64_t generation = 0;
    int index = 0;
    std::unique_ptr<Image> image;
};

// Indexing a file: the window around is busy, and the player's own events
// wait until the open returns, on every way out.
class VideoPlayer::LoadingScope {
public:
    explicit LoadingScope(VideoPlayer& player) : player_(player)
    {
        // While loading_ is set, handleMessage queues ticks, pictures and sound-finished events
        // instead of handling them.
        player_.loading_ = true;
        player_.host_.setLoading(true);
    }
    ~LoadingScope()
    {
        player_.loading_ = false;
        player_.host_.setLoading(false);
        // exchange empties heldBack_ before reposting, and loading_ is already false, so the
        // reposted events are handled when they come back rather than held again.
        for (auto& held : std::exchange(player_.heldBack_, {})) {
            QEvent* event = held->type == LoaderEvent::FrameReady
                                ? new FrameReadyEvent(held->generation, held->index, std::move(held->image))
                                : new QEvent(held->type);
            QCoreApplication::postEvent(&player_, event);
        }
    }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    VideoPlayer& player_;
};

// The sound player and loader take this window as the target of their events.
VideoPlayer::VideoPlayer(QWidget* parent, IPlayerHost& host, std::unique_ptr<IWaveOutDevice> soundDevice)
    : Window(parent), host_(host)
{
    setGeometry(0, 0, kInitialWidth, kInitialHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    gamma_.setGamma(kInitialGamma);
    sound_ = std::make_unique<WaveAudioPlayer>(this, std::move(soundDevice));
    loader_ = std::make_unique<ImageLoader>(this);
}

VideoPlayer::~VideoPlayer()
{
    close();
    // close runs first so the tick, pending requests, sound and recording are all shut before the
    // loader goes.
    loader_.reset(); // joins the worker before anything it posts to goes
}

void VideoPlayer::setCatalogue(Catalogue catalogue, int entryCount)
{
    catalogue_ = std::move(catalogue);
    entryCount_ = entryCount;
    // catalogueDates_ stays index for index with catalogue_; gotoAdjacentDate and openEarlierDate
    // rely on that.
    catalogueDates_.clear();
    for (const CatalogueEntry& entry : catalogue_)
        catalogueDates_.push_back(CalendarDate::ofTime(entry.time));
}

int VideoPlayer::loadCatalogue(const QString& path)
{
    Catalogue scanned;
    const ScanResult result = scanFolder(path, scanned);
    setCatalogue(std::move(scanned), result.count);
    return result.startIndex;
}

int VideoPlayer::setSingleFile(const QString& path)
{
    // Time 0 makes gotoAdjacentDate return at once, and entry count 0 keeps reachEnd from opening
    // a following file (0 < -1 fails).
    setCatalogue({CatalogueEntry{path, 0}}, 0);
    return 0;
}

std::optional<QString> VideoPlayer::entryPath(int index) const
{
    // An index out of range, or an entry with an empty path, gives no path, so openEntry returns
    // false before closing the open recording.
    if (index < 0 || index >= static_cast<int>(catalogue_.size()) || catalogue_[static_cast<std::size_t>(index)].path.isEmpty())
        return std::nullopt;
    return catalogue_[static_cast<std::size_t>(index)].path;
}

int VideoPlayer::clampFrame(int frame) const
{
    // Without metadata or frames only frame 0 is valid; with 100 frames, 150 becomes 99 and -3
    // becomes 0.
    const int count = info_ ? info_->frameCount() : 0;
    if (count <= 0)
        return 0;
    return std::max(0, std::min(frame, count - 1));
}

QRect VideoPlayer::letterbox(QSize size)
{
    const std::int64_t w = size.width();
    const std::int64_t h = size.height();
    std::int64_t width = w, height = h;
    // Example: 800x480 gives 384000 >= 307200, so width becomes 480*640/480 = 640 and the rect is
    // (80,0,640,480). The 64-bit products keep large sizes from overflowing.
    if (w * 480 < h * 640)
        height = w * 480 / 640;
    else
        width = h * 640 / 480;
    return QRect(static_cast<int>((w - width) / 2), static_cast<int>((h - height) / 2), static_cast<int>(width),
                 static_cast<int>(height));
}

void VideoPlayer::requestFrame()
{
    // An empty folder_ (closed, or a bare file name) skips the check. A vanished folder closes
    // everything, warns, and throws DataMissingException, which callers catch to stop quietly.
    if (!folder_.isEmpty() && !QDir(folder_).exists()) {
        host_.closeAll();
        showMessageBox(host_.messageOwner(), resourceText(5078), TextId::CaptionWarning, MessageIcon::Warning);
        throw DataMissingException();
    }
    int index = clampFrame(currentFrame_);
    // When pictures come in pairs, the request rounds down to an even frame: 7 asks for 6.
    if (info_ && info_->framesPerRequest() != 1)
        index &= ~1;
    loader_->requestPicture(index); // refused while a decode runs: served right after it
}

void VideoPlayer::scheduleTick()
{
    endReached_ = false;
    // The position only moves on once a picture has arrived; until then the same frame is asked
    // for again.
    currentFrame_ = clampFrame(frameReceived_ ? currentFrame_ + 1 : currentFrame_);
    // The tick is armed before the request, so it is already set when requestFrame throws.
    loader_->armTick(monotonicMs() + static_cast<std::uint64_t>(tickIntervalMs_));
    try {
        requestFrame();
    } catch (const DataMissingException&) {
    }
}

void VideoPlayer::onTick()
{
    host_.refreshPlaybackDisplay();
    switch (sound_->status()) {
    case ISoundPlayer::Playing:
        // The sound position is the clock here: were a frame 50 ms, 1000 ms played would be frame
        // 20.
        currentFrame_ = clampFrame(static_cast<int>(sound_->positionMs() / msPerFrame_));
        break;
    case ISoundPlayer::NotOpen:
        if (state_ == Playing) {
            // Left unclamped so the end test below can see the clock run past the last frame.
            const double elapsed = static_cast<double>(monotonicMs() - sound_->playStartTick()) + sound_->startMs();
            currentFrame_ = static_cast<int>(elapsed / msPerFrame_);
        }
        break;
    default:
        break;
    }
    if (state_ != Playing)
        return;
    const int count = info_ ? info_->frameCount() : 0;
    // Before the last frame another tick follows; at or past it, playback ends.
    if (currentFrame_ < count - 1) {
        scheduleTick();
        return;
    }
    endReached_ = true;
    currentFrame_ = clampFrame(currentFrame_); // the wall clock may have run past the end
    if (sound_->status() == ISoundPlayer::Playing)
        return; // the sound-finished event ends it
    reachEnd();
}

void VideoPlayer::reachEnd()
{
    // Stopped, so the host shows the end; then the next catalogue entry is opened while one
    // remains.
    state_ = Stopped;
    host_.refreshPlaybackDisplay();
    if (entryIndex_ < entryCount_ - 1)
        host_.openAdjacentFile(false);
}

void VideoPlayer::onSoundFinished()
{
    // Only ends when a tick has already reached the last frame and playback is still on, so sound
    // ending early does not cut the pictures short.
    if (endReached_ && sound_->isFinished() && state_ == Playing)
        reachEnd();
}

void VideoPlayer::onFrameReady(FrameReadyEvent& event)
{
    if (event.generation != loader_->generation())
        return; // a picture of a recording that is no longer open
    frameReceived_ = true;
    // A ready event without an image still counts as received and repaints the previous picture.
    if (event.image) {
        currentImage_ = std::move(event.image);
        shownFrame_ = event.index;
        rebuildShownPicture();
    }
    repaint();
}

void VideoPlayer::playFrom(int frame)
{
    if (state_ == Closed)
        return;
    state_ = Playing;
    host_.refreshPlaybackDisplay();
    currentFrame_ = clampFrame(frame);
    try {
        // Sound starts at the frame's time; playFrom, pause and stop do not fail when there is no
        // sound.
        sound_->playFrom(static_cast<int>(currentFrame_ * msPerFrame_));
    } catch (const Exception&) {
        // No sound: the wall clock paces the pictures.
    }
    scheduleTick();
}

void VideoPlayer::resume()
{
    if (state_ == Closed)
        return;
    state_ = Playing;
    host_.refreshPlaybackDisplay();
    // playFrom sets Playing and refreshes again and restarts sound and ticks from the current
    // frame.
    playFrom(currentFrame_);
}

void VideoPlayer::pause()
{
    // The sound is paused even when the player is Closed.
    if (state_ != Closed) {
        state_ = Paused;
        host_.refreshPlaybackDisplay();
    }
    try {
        sound_->pause();
    } catch (const Exception&) {
    }
}

void VideoPlayer::stop()
{
    if (state_ != Closed) {
        state_ = Stopped;
        host_.refreshPlaybackDisplay();
    }
    try {
        sound_->stop();
    } catch (const Exception&) {
    }
}

void VideoPlayer::seek(int frame)
{
    if (state_ == Closed)
        return;
    // Seeking out of play or pause stops first, so a seek always leaves the player Stopped.
    if (state_ == Playing || state_ == Paused)
        stop();
    const int target = clampFrame(frame);
    // Seeking to the frame already current requests nothing.
    if (target == currentFrame_)
        return;
    currentFrame_ = target;
    try {
        requestFrame();
        // onTick refreshes the displays and, since the state is not Playing, schedules no tick.
        onTick();
    } catch (const DataMissingException&) {
    }
}

void VideoPlayer::close()
{
    // Tick and pending requests go first, so nothing more arrives for the recording being dropped.
    loader_->disarmTick();
    loader_->discardPending();
    sound_->close();
    state_ = Closed;
    currentFrame_ = 0;
    info_.reset();
    folder_.clear();
    currentImage_.reset();
    shownFrame_ = -1;
    shown_ = QImage();
    loader_->closeRecording(); // when the archive stays busy it stays open until the next open
}

bool VideoPlayer::openEntry(int index)
{
    const std::optional<QString> path = entryPath(index);
    if (!path)
        return false;
    // dataFilePath_ is kept even when the open then fails.
    dataFilePath_ = *path;
    close();
    repaint();
    host_.refreshPlaybackDisplay();
    frameReceived_ = false;
    // Per-recording timing starts from the slot period and the fixed tick interval each time.
    msPerFrame_ = RecordingFormat::kSlotPeriodMs;
    tickIntervalMs_ = kTickIntervalMs;
    folder_ = folderOf(*path);
    showLoadingProgress(10);
    host_.recordingDisplaysChanged();
    entryIndex_ = index;

    try {
        // The scope ends with the try block, on return or throw, so held events are reposted
        // before info_ is built.
        LoadingScope loading(*this);
        loader_->openRecording(*path, *this);
    } catch (const VideoArchiveException&) {
        repaint();
        return false;
    } catch (const Exception& e) {
        repaint();
        rethrowAsBase(e);
    }

    info_ = loader_->createVideoInfo();
    info_->buildEventFrames();
    repaint();
    host_.recordingDisplaysChanged();
    try {
        // If the folder vanished, the open still counts as done but sound is not opened and the
        // state stays Closed.
        requestFrame();
    } catch (const DataMissingException&) {
        return true;
    }
    try {
        sound_->open(loader_->archive().soundFilePath());
    } catch (...) {
        // The recording plays without sound, on the wall clock.
    }
    state_ = Stopped;
    host_.refreshPlaybackDisplay();
    return true;
}

void VideoPlayer::afterDateStep()
{
    // A picture already on screen takes a normal tick; otherwise the tick is rescheduled to wait
    // for it.
    if (frameReceived_)
        onTick();
    else
        scheduleTick();
}

void VideoPlayer::gotoAdjacentDate(bool previous)
{
    // Time 0 (unknown entry or invalid header date) makes a date step only pause.
    const bool known = entryIndex_ >= 0 && entryIndex_ < static_cast<int>(catalogue_.size());
    const std::int64_t time = known ? catalogue_[static_cast<std::size_t>(entryIndex_)].time : 0;
    if (state_ == Playing)
        pause();
    if (time == 0)
        return;
    const CalendarDate current = CalendarDate::ofTime(time);

    if (!previous) {
        // The first later-dated entry is tried, then each following one while opening fails.
        for (int i = entryIndex_ + 1; i < entryCount_; ++i) {
            if (!isLater(catalogueDates_[static_cast<std::size_t>(i)], current))
                continue;
            entryIndex_ = i;
            if (openEntry(i)) {
                afterDateStep();
                return;
            }
        }
        // No later readable entry: the user is warned, then an Exception with empty text is
        // thrown.
        showMessageBox(this, resourceText(5065), TextId::CaptionWarning, MessageIcon::Warning);
        throw Exception(QString());
    }
    if (openEarlierDate(current)) {
        afterDateStep();
        return;
    }
}

// The first file of the nearest earlier date; when it cannot be read, the
// other files of that date, then the earlier dates the same way. Each entry
// is tried once.
bool VideoPlayer::openEarlierDate(const CalendarDate& current)
{
    // Scanning starts just below the current entry; min keeps it inside catalogueDates_.
    int i = std::min(entryIndex_, static_cast<int>(catalogueDates_.size())) - 1;
    while (i >= 0 && !isEarlier(catalogueDates_[static_cast<std::size_t>(i)], current))
        --i;
    if (i < 0) {
        showMessageBox(this, resourceText(5066), TextId::CaptionWarning, MessageIcon::Warning);
        throw Exception(QString());
    }
    while (i >= 0) {
        const CalendarDate date = catalogueDates_[static_cast<std::size_t>(i)];
        int first = i;
        // Backs up to the first entry of this date's run. Example: dates [A,B,B,B,C] from index 4
        // give i=3 and first=1, so 1, 2, 3 are tried, then i=0 for A.
        while (first > 0 && catalogueDates_[static_cast<std::size_t>(first - 1)] == date)
            --first;
        for (int j = first; j <= i; ++j) {
            entryIndex_ = j;
            if (openEntry(j))
                return true;
        }
        i = first - 1;
    }
    // Every earlier entry was tried and none opened.
    throw VideoArchiveException(resourceText(TextId::CannotReadData));
}

// Drawn at once and only once, as the file is read on this thread: the next
// paint shows the player as it is again.
void VideoPlayer::showLoadingProgress(int percent)
{
    loadingText_ = QString::asprintf("Now Loading...%d%%", percent);
    // repaint paints at once, so the text shows now and is cleared before any later paint.
    repaint();
    loadingText_.clear();
}

void VideoPlayer::pumpEvents()
{
    // Keeps the window responsive while indexing runs on this thread; player events arriving here
    // are held by handleMessage.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void VideoPlayer::showWarning(const QString& text)
{
    showMessageBox(nullptr, text, TextId::CaptionWarning, MessageIcon::Warning);
}

// The picture as shown: brightness applied to a copy, rows top-down, the
// fourth byte opaque. Built once per picture or brightness, not per paint.
void VideoPlayer::rebuildShownPicture()
{
    // Recorded even without a picture, so paint does not rebuild again for the same brightness.
    shownGamma_ = gamma_.gamma();
    if (!currentImage_) {
        shown_ = QImage();
        return;
    }
    const Image& image = *currentImage_;
    // The target is reallocated only when the picture size changes.
    if (shown_.size() != QSize(image.width(), image.height()))
        shown_ = QImage(image.width(), image.height(), QImage::Format_RGB32);
    // Each channel's table already shifted into place, the red one carrying
    // the opaque fourth byte: three look-ups and two ORs a pixel.
    std::array<std::uint32_t, 256> blue, green, red;
    const auto& table = gamma_.table();
    const bool identity = gamma_.gamma() == 1.0;
    for (std::uint32_t v = 0; v < 256; ++v) {
        const std::uint32_t t = identity ? v : table[v];
        blue[v] = t;
        green[v] = t << 8;
        red[v] = 0xFF000000u | t << 16;
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        // Source rows are bottom-up with bytes blue, green, red; the fourth source byte is
        // ignored.
        const std::uint8_t* __restrict src = image.memoryRow(image.height() - 1 - y);
        auto* __restrict dst = reinterpret_cast<std::uint32_t*>(shown_.scanLine(y));
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = red[src[2]] | green[src[1]] | blue[src[0]];
    }
}

void VideoPlayer::paint()
{
    QPainter painter(this);
    if (!loadingText_.isEmpty()) {
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, loadingText_);
        return;
    }
    if (!currentImage_) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    // The brightness changed since shown_ was built.
    if (shownGamma_ != gamma_.gamma())
        rebuildShownPicture();
    const QRect target = letterbox(size());
    // With WA_OpaquePaintEvent the whole area must be painted, so only the bars around the picture
    // are filled white.
    const QRegion around = QRegion(rect()).subtracted(target);
    for (const QRect& r : around)
        painter.fillRect(r, Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, shown_);
}

bool VideoPlayer::handleMessage(QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool own = type == LoaderEvent::Tick || type == LoaderEvent::FrameReady || type == SoundEvent::Finished;
    // During an open, the player's own events are queued for LoadingScope to repost.
    if (own && loading_) {
        auto held = std::make_unique<HeldEvent>();
        held->type = type;
        if (type == LoaderEvent::FrameReady) {
            auto& frame = static_cast<FrameReadyEvent&>(*event);
            held->generation = frame.generation;
            held->index = frame.index;
            // The image moves out of the event, so the posted copy made later owns it.
            held->image = std::move(frame.image);
        }
        heldBack_.push_back(std::move(held));
        return true;
    }
    if (type == LoaderEvent::Tick) {
        if (frameReceived_)
            onTick();
        else
            scheduleTick(); // the first picture is still being decoded
        return true;
    }
    if (type == LoaderEvent::FrameReady) {
        onFrameReady(static_cast<FrameReadyEvent&>(*event));
        return true;
    }
    if (type == SoundEvent::Finished) {
        onSoundFinished();
        return true;
    }
    if (type == QEvent::Paint) {
        paint();
        return true;
    }
    return Window::handleMessage(event);
}
