// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/events/EventSearch.h"
#include "ui/framework/Window.h"

#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The events of every recording in a folder, one row each in time order,
// then each file that could not be read with its reason. The list is built
// on a thread of its own (EventSearch) while the window shows its progress
// and a button that stops it; the viewer goes on meanwhile. A row activated
// (double-click, Enter) asks the owner to open its recording at the event's
// first frame. Closing the window stops the search; the window stays with
// its owner for the next time.
class EventListWindow : public Window {
public:
    enum Column { TimeColumn, FileColumn, FramesColumn, PeakGColumn, SpeedColumn, NoteColumn, ColumnCount };

    using OpenAt = std::function<void(const QString& path, int frame)>;

    EventListWindow(QWidget* owner, OpenAt openAt, FolderEventSearch search = listFolderEvents);
    ~EventListWindow() override;

    // Shows the window and lists the events of `folder`, searched anew,
    // unless that folder is being searched already.
    void showFolder(const QString& folder);
    // Stops the search under way after the file it is reading; the events
    // found so far are listed.
    void stopSearch();
    bool isSearching() const { return searching_; }

    QTreeWidget* list() const { return list_; }
    QLabel* status() const { return status_; }
    QProgressBar* progressBar() const { return progress_; }
    QPushButton* stopButton() const { return stop_; }

protected:
    bool handleMessage(QEvent* event) override;

private:
    void setSearching(bool searching);
    void showProgress(const EventSearchProgressEvent& progress);
    void showResult(const EventSearchDoneEvent& done);
    void activate(const QTreeWidgetItem* item);

    OpenAt openAt_;
    QTreeWidget* list_;
    QLabel* status_;
    QProgressBar* progress_;
    QPushButton* stop_;
    QString folder_;
    bool searching_ = false;
    bool placed_ = false;
    int currentSearch_ = 0;
    EventSearch search_; // last: its thread posts to this window until joined
};
