// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/events/EventListWindow.h"

#include "text/TextTable.h"
#include "ui/framework/ErrorRouter.h"
#include "ui/panels/InfoPanel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// What a row remembers for opening its event.
constexpr int kPathRole = Qt::UserRole;
// Both roles are stored on column 0 of each event row.
constexpr int kFrameRole = Qt::UserRole + 1;

constexpr QSize kInitialSize{520, 400}; // beside the main window on a 1920-pixel screen

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The date and time as the viewer's readout shows them.
QString shownTime(std::int64_t seconds)
{
    const ReadoutTexts texts = ReadoutTexts::of(seconds);
    return texts.date + u' ' + texts.time;
}

QTreeWidgetItem* eventRow(const FolderEvent& event)
{
    // The tree takes ownership of the rows when showResult adds them.
    auto* row = new QTreeWidgetItem;
    row->setText(EventListWindow::TimeColumn, shownTime(event.time));
    row->setText(EventListWindow::FileColumn, fileName(event.path));
    row->setText(EventListWindow::FramesColumn, QString::number(event.frames));
    row->setText(EventListWindow::PeakGColumn, QString::number(event.peakG, 'f', 2));
    row->setText(EventListWindow::SpeedColumn, QString::number(event.speed));
    for (const int column : {EventListWindow::FramesColumn, EventListWindow::PeakGColumn, EventListWindow::SpeedColumn})
        row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    // Only event rows carry a path, which is how activate tells them apart from unreadable rows.
    row->setData(0, kPathRole, event.path);
    row->setData(0, kFrameRole, event.firstFrame);
    return row;
}

// A file that could not be read: its name and why, nothing to open.
QTreeWidgetItem* unreadableRow(const UnreadableRecording& file)
{
    auto* row = new QTreeWidgetItem;
    row->setText(EventListWindow::FileColumn, fileName(file.path));
    row->setText(EventListWindow::NoteColumn, file.reason);
    // The tip shows the whole reason when the column cuts it short.
    row->setToolTip(EventListWindow::NoteColumn, file.reason);
    return row;
}

// Beside the owner, so that the picture stays in view while an event plays:
// on the right where it fits, else on the left where it fits, else on the
// side with more room, as far out as the screen allows.
void placeBeside(QWidget& window, const QWidget& owner)
{
    const QRect available = owner.screen()->availableGeometry();
    const QRect ownerFrame = owner.frameGeometry();
    const QSize size = window.frameGeometry().size();
    const int roomRight = available.right() - ownerFrame.right();
    const int roomLeft = ownerFrame.left() - available.left();
    // Screen 0..1919, owner 0..1279, window 520 wide: 640 pixels of room on the right, so x =
    // min(1280, 1400) = 1280. Owner 400..1599: neither side fits, the left has more room, so x =
    // max(-120, 0) = 0.
    const bool right = roomRight >= size.width() || (roomLeft < size.width() && roomRight >= roomLeft);
    const int x = right ? std::min(ownerFrame.right() + 1, available.right() + 1 - size.width())
                        : std::max(ownerFrame.left() - size.width(), available.left());
    // The window lines up with the owner's top but moves up until its bottom fits, though never
    // above the top of the available area.
    const int y = std::max(available.top(), std::min(ownerFrame.top(), available.bottom() + 1 - size.height()));
    // Keeps the left edge on screen when the window is wider than the room on the right.
    window.move(std::max(x, available.left()), y);
}

} // namespace

// Members are built in declaration order, so search_, which posts to this window, comes last and
// is destroyed first.
EventListWindow::EventListWindow(QWidget* owner, OpenAt openAt, FolderEventSearch search)
    : Window(owner, Qt::Window),
      openAt_(std::move(openAt)),
      list_(new QTreeWidget(this)),
      status_(new QLabel(this)),
      progress_(new QProgressBar(this)),
      stop_(new QPushButton(resourceText(TextId::StopSearchButton), this)),
      search_(*this, std::move(search))
{
    setWindowTitle(resourceText(TextId::EventListTitle));
    list_->setColumnCount(ColumnCount);
    list_->setHeaderLabels({resourceText(TextId::EventTimeColumn), resourceText(TextId::EventFileColumn),
                            resourceText(TextId::EventFramesColumn), resourceText(TextId::EventPeakGColumn),
                            resourceText(TextId::EventSpeedColumn), resourceText(TextId::EventNoteColumn)});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(true);
    connect(list_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { routeErrorsVoid([&] { activate(item); }); });
    connect(stop_, &QPushButton::clicked, this, [this] { stopSearch(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_);
    bottom->addWidget(stop_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(bottom);
    // The progress bar is hidden and the stop button disabled until a search starts.
    setSearching(false);
    resize(kInitialSize);
}

EventListWindow::~EventListWindow() = default;

void EventListWindow::showFolder(const QString& folder)
{
    // The window is placed only the first time it is shown; after that it keeps wherever it was
    // moved.
    if (!placed_ && parentWidget())
        placeBeside(*this, *parentWidget());
    placed_ = true;
    show();
    raise();
    activateWindow();
    // The same folder while its search runs only brings the window to the front. Any other case
    // starts a new search, and start() stops and joins the one under way.
    if (searching_ && folder == folder_)
        return;
    folder_ = folder;
    list_->clear();
    status_->clear();
    progress_->setRange(0, 0); // busy until the first file tells how many there are
    setSearching(true);
    // Events carrying any other number belong to an older search.
    currentSearch_ = search_.start(folder);
}

void EventListWindow::stopSearch()
{
    // The thread still posts a done event holding what it found so far.
    if (searching_)
        search_.cancel();
}

void EventListWindow::setSearching(bool searching)
{
    searching_ = searching;
    stop_->setEnabled(searching);
    progress_->setVisible(searching);
}

void EventListWindow::showProgress(const EventSearchProgressEvent& progress)
{
    progress_->setRange(0, progress.total);
    progress_->setValue(progress.done);
    status_->setText(resourceText(TextId::EventSearchProgress).arg(progress.done).arg(progress.total));
}

void EventListWindow::showResult(const EventSearchDoneEvent& done)
{
    setSearching(false);
    // When the folder could not be listed, no rows are added and the status shows the reason.
    if (!done.failure.isEmpty()) {
        status_->setText(done.failure);
        return;
    }
    const FolderEventList& found = done.list;
    QList<QTreeWidgetItem*> rows;
    for (const FolderEvent& event : found.events)
        rows << eventRow(event);
    for (const UnreadableRecording& file : found.unreadable)
        rows << unreadableRow(file);
    list_->addTopLevelItems(rows);
    for (int column = 0; column < ColumnCount; ++column)
        list_->resizeColumnToContents(column); // a reason longer than the window scrolls into view
    if (!rows.isEmpty())
        list_->setCurrentItem(rows.front());
    // A stopped search reports how many files it read out of the total; a finished one reports the
    // event and unreadable counts.
    status_->setText(found.cancelled
                         ? resourceText(TextId::EventSearchCancelled).arg(found.filesSearched).arg(found.fileCount)
                         : resourceText(TextId::EventSearchDone)
                               .arg(found.events.size())
                               .arg(found.unreadable.size()));
}

void EventListWindow::activate(const QTreeWidgetItem* item)
{
    // A null item, or a row with no path (an unreadable file), opens nothing.
    const QVariant path = item ? item->data(0, kPathRole) : QVariant();
    if (path.isValid())
        openAt_(path.toString(), item->data(0, kFrameRole).toInt());
}

bool EventListWindow::handleMessage(QEvent* event)
{
    // Search events are always consumed. They are shown only when they come from the current
    // search while it still runs, so late events of a replaced search are dropped.
    if (event->type() == EventSearchProgressEvent::kType) {
        const auto& progress = static_cast<const EventSearchProgressEvent&>(*event);
        if (progress.search == currentSearch_ && searching_)
            showProgress(progress);
        return true;
    }
    if (event->type() == EventSearchDoneEvent::kType) {
        const auto& done = static_cast<const EventSearchDoneEvent&>(*event);
        if (done.search == currentSearch_ && searching_)
            showResult(done);
        return true;
    }
    // Closing stops the search; the base then handles the close.
    if (event->type() == QEvent::Close)
        stopSearch();
    return Window::handleMessage(event);
}
