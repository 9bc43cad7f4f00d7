// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/MainWindow.h"

#include "recording/Catalogue.h"
#include "text/TextTable.h"
#include "ui/about/AboutDialog.h"
#include "ui/about/HelpPage.h"
#include "ui/events/EventListWindow.h"
#include "ui/evidence/EvidenceCommands.h"
#include "ui/framework/ErrorRouter.h"
#include "ui/framework/MessageBox.h"
#include "ui/main/ClientLayout.h"
#include "ui/main/FileDrop.h"
#include "ui/main/PanelLinks.h"
#include "ui/main/RecordingOpening.h"
#include "ui/main/ReviewKeys.h"
#include "ui/panels/PictureSoundPanel.h"
#include "ui/restore/RestoreCardCommand.h"
#include "ui/settings/DeviceCommands.h"
#include "ui/video/VideoView.h"

#include <QApplication>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcMessages, "kvr.messages", QtWarningMsg)

namespace {

// The program's own folder, with a trailing slash.
QString programFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.isEmpty() && !folder.endsWith('/'))
        folder += '/';
    return folder;
}

// Icon 294 in every size it is drawn at.
QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 256})
        icon.addFile(QStringLiteral(":/ICON/294-%1").arg(size), QSize(size, size));
    return icon;
}

// Menus inside a top-level menu: the submenu's text and its menu's.
struct Submenu {
    int textId;
    int parentTextId;
};
constexpr Submenu kSubmenus[] = {
    {TextId::PlaybackSpeedMenu, TextId::ViewMenu},
};

bool isSpeedCommand(int id)
{
    return id >= MainWindow::FirstSpeedCommand && id <= MainWindow::LastSpeedCommand;
}

template <int Index>
void playAtSpeed(MainWindow& window)
{
    window.setPlaybackSpeed(PlaybackSpeed::atIndex(Index));
}

} // namespace

// One row per menu item, in menu order: the top-level menu it sits in (by
// its text; 0 for a command reached by its key alone), the command id (0
// for a separator), its text, its key and what it does.
struct MainWindow::MenuCommand {
    int menuTextId;
    int id;
    int textId;
    const char* shortcut; // portable key text, or null
    void (*run)(MainWindow& window);
};

const MainWindow::MenuCommand MainWindow::kMenuCommands[] = {
    {TextId::FileMenu, OpenCommand, TextId::OpenMenu, nullptr, [](MainWindow& w) { w.opening_->chooseAndOpen(); }},
    {TextId::FileMenu, 0, 0, nullptr, nullptr},
    {TextId::FileMenu, EvidenceCommand::ExportClip, TextId::ExportClipMenu, nullptr,
     [](MainWindow& w) { exportRecordingClip(&w, w.opening_->openRecording()); }},
    {TextId::FileMenu, EvidenceCommand::ExportShareCopy, TextId::ExportShareCopyMenu, nullptr,
     [](MainWindow& w) { exportRecordingShareCopy(&w, w.opening_->openRecording()); }},
    {TextId::FileMenu, EvidenceCommand::SaveSnapshot, TextId::SaveSnapshotMenu, nullptr,
     [](MainWindow& w) { saveShownPicture(&w, w.opening_->openRecording()); }},
    {TextId::FileMenu, EvidenceCommand::SaveTelemetry, TextId::SaveTelemetryMenu, nullptr,
     [](MainWindow& w) { saveRecordingTelemetry(&w, w.opening_->openRecording()); }},
    {TextId::FileMenu, 0, 0, nullptr, nullptr},
    {TextId::FileMenu, ExitCommand, TextId::ExitMenu, nullptr, [](MainWindow& w) { w.close(); }},
    {TextId::ViewMenu, EventListCommand, TextId::EventListMenu, "Ctrl+L", [](MainWindow& w) { w.showEventList(); }},
    {TextId::PlaybackSpeedMenu, FirstSpeedCommand + 0, TextId::SpeedQuarterMenu, nullptr, playAtSpeed<0>},
    {TextId::PlaybackSpeedMenu, FirstSpeedCommand + 1, TextId::SpeedHalfMenu, nullptr, playAtSpeed<1>},
    {TextId::PlaybackSpeedMenu, FirstSpeedCommand + 2, TextId::SpeedNormalMenu, nullptr, playAtSpeed<2>},
    {TextId::PlaybackSpeedMenu, FirstSpeedCommand + 3, TextId::SpeedOneAndHalfMenu, nullptr, playAtSpeed<3>},
    {TextId::PlaybackSpeedMenu, FirstSpeedCommand + 4, TextId::SpeedDoubleMenu, nullptr, playAtSpeed<4>},
    {TextId::PlaybackSpeedMenu, FirstSpeedCommand + 5, TextId::SpeedFourfoldMenu, nullptr, playAtSpeed<5>},
    {TextId::SettingsMenu, DeviceSettingsCommand, TextId::DeviceSettingsMenu, nullptr,
     [](MainWindow& w) { runDeviceSettingsCommand(&w, w.cardFolder); }},
    {TextId::SettingsMenu, DateTimeCommand, TextId::DateTimeMenu, nullptr,
     [](MainWindow& w) { runDateTimeCommand(&w, w.cardFolder); }},
    {TextId::HelpMenu, HelpCommand, TextId::HelpPageMenu, nullptr, [](MainWindow& w) { runHelpCommand(&w); }},
    {TextId::HelpMenu, 0, 0, nullptr, nullptr},
    {TextId::HelpMenu, AboutCommand, TextId::AboutMenu, nullptr, [](MainWindow& w) { AboutDialog().runModal(&w); }},
    {0, RestoreCardCommand, 0, "Ctrl+Shift+R", [](MainWindow& w) { restoreCard(&w, w.cardFolder); }},
};

MainWindow::MainWindow(std::unique_ptr<IWaveOutDevice> soundDevice)
    : player_(std::make_unique<VideoPlayer>(*this, std::move(soundDevice))),
      transport_(std::make_unique<PlayerTransport>(*this)),
      pictureSound_(std::make_unique<PictureSoundControl>(*this))
{
    cardFolder = programFolder();
    setWindowTitle(resourceText(TextId::ProductName));
    setWindowIcon(programIcon());

    buildMenu();
    layout_ = new ClientLayout(this, *player_, *transport_, *pictureSound_);
    opening_ = std::make_unique<RecordingOpening>(*this, *player_, *layout_, programFolder());

    const int menuHeight = menuBar_->sizeHint().height();
    setMinimumSize(kMinimumClientSize.width(), kMinimumClientSize.height() + menuHeight);
    resize(kInitialClientSize.width(), kInitialClientSize.height() + menuHeight);
    placeWindow();

    setFocus();
    layout_->showChart();
    new ReviewKeys(*this);
    setAcceptDrops(true);
}

// The windows go first: they read the player until they are gone.
MainWindow::~MainWindow()
{
    delete layout_;
}

void MainWindow::buildMenu()
{
    menuBar_ = new QMenuBar(this);
    speedActions_ = new QActionGroup(this);
    QMenu* menu = nullptr;
    for (const MenuCommand& item : kMenuCommands) {
        menu = item.menuTextId == 0 ? nullptr : menuFor(item.menuTextId, menu);
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        auto* action = new QAction(resourceText(item.textId), this);
        if (item.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        if (isSpeedCommand(item.id)) {
            action->setCheckable(true);
            action->setChecked(item.id - FirstSpeedCommand == player_->speed().index());
            speedActions_->addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, id = item.id] { routeErrorsVoid([&] { runCommand(id); }); });
        if (menu)
            menu->addAction(action);
        else
            addAction(action); // the window's key alone reaches it
    }
}

QMenu* MainWindow::menuFor(int textId, QMenu* current)
{
    if (current && current->title() == resourceText(textId))
        return current;
    const auto* submenu = std::find_if(std::begin(kSubmenus), std::end(kSubmenus),
                                       [textId](const Submenu& s) { return s.textId == textId; });
    if (submenu != std::end(kSubmenus))
        return topLevelMenu(submenu->parentTextId)->addMenu(resourceText(textId));
    return topLevelMenu(textId);
}

// The top-level menu of that text, added at the end of the bar when there is none yet.
QMenu* MainWindow::topLevelMenu(int textId)
{
    const QString title = resourceText(textId);
    for (std::size_t i = 0; i < menuCount_; ++i) {
        if (menus_[i]->title() == title)
            return menus_[i];
    }
    QMenu* menu = menus_.at(menuCount_++) = menuBar_->addMenu(title);
    // A menu opened while a file loads closes again at once.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (busy_)
            QTimer::singleShot(0, menu, &QMenu::close);
    });
    return menu;
}

// Centred on the screen, and never with the title bar out of reach.
void MainWindow::placeWindow()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    frame.moveTop(std::max(frame.top(), available.top()));
    frame.moveLeft(std::max(frame.left(), available.left()));
    move(frame.topLeft());
}

void MainWindow::setMenusEnabled(bool enabled)
{
    for (std::size_t i = 0; i < menuCount_; ++i)
        menus_[i]->menuAction()->setEnabled(enabled);
}

void MainWindow::runCommand(int id)
{
    if (busy_)
        return;
    const auto* command = std::find_if(std::begin(kMenuCommands), std::end(kMenuCommands),
                                       [id](const MenuCommand& c) { return c.id == id && c.run; });
    if (command == std::end(kMenuCommands))
        return;
    if (id != ExitCommand && id != EventListCommand && !isSpeedCommand(id)) // these play on
        opening_->pausePlayback();
    command->run(*this);
}

void MainWindow::setPlaybackSpeed(PlaybackSpeed speed)
{
    player_->setSpeed(speed);
    speedActions_->actions().at(speed.index())->setChecked(true);
    layout_->videoView()->update();
}

void MainWindow::openFile(const QString& path)
{
    if (!busy_)
        opening_->openGivenFile(path);
}

// The events of the open recording's folder; a row chosen there opens
// like any other file, and not while one loads or a dialog is up (the
// list is a window of its own, which a dialog of this one does not block).
void MainWindow::showEventList()
{
    if (!player_->info()) {
        showMessageBox(this, resourceText(TextId::EventListNeedsRecording), TextId::CaptionInformation,
                       MessageIcon::Information);
        return;
    }
    if (!eventList_)
        eventList_ = new EventListWindow(this, [this](const QString& path, int frame) {
            if (!busy_ && !QApplication::activeModalWidget())
                opening_->openAt(path, frame);
        });
    eventList_->showFolder(folderOf(player_->dataFilePath()).listPath);
}

void MainWindow::refreshPlaybackDisplay()
{
    layout_->refreshPlaybackDisplay();
}

void MainWindow::pictureChanged()
{
    layout_->videoView()->pictureChanged();
}

void MainWindow::showLoadingProgress(int percent)
{
    layout_->videoView()->showLoadingProgress(percent);
}

void MainWindow::setLoading(bool loading)
{
    busy_ = loading;
    layout_->pictureSoundPanel()->setAllEnabled(!loading);
    setMenusEnabled(!loading);
}

void MainWindow::recordingDisplaysChanged()
{
    layout_->discardRecordingDisplays();
}

void MainWindow::showWarning(const QString& text)
{
    showMessageBox(nullptr, text, TextId::CaptionWarning, MessageIcon::Warning);
}

// The player has stopped at the end of a file and a later one follows.
void MainWindow::endOfFileReached()
{
    opening_->openAdjacentFile(false);
}

void MainWindow::folderMissing()
{
    opening_->folderMissing();
}

void MainWindow::emergencyStop()
{
    opening_->pausePlayback();
    if (Animation* logo = layout_->startLogo())
        logo->stopTimer(0);
}

// Closing asks first while a recording is open and is refused while a file
// loads; once agreed to, the close goes through.
void MainWindow::closeRequested(QEvent* event)
{
    if (!closing_ && (busy_ || !confirmExit())) {
        event->ignore();
        return;
    }
    closing_ = true;
    event->accept();
}

bool MainWindow::confirmExit()
{
    opening_->pausePlayback();
    return !player_->info() || showMessageBox(this, resourceText(TextId::ExitQuestion), TextId::CaptionConfirm,
                                              MessageIcon::Question, MessageButtons::OkCancel) == MessageAnswer::Ok;
}

// A data file dropped on the window opens once the drop has returned, so
// that the file manager is not held while the file is read.
bool MainWindow::handleDrop(QEvent* event)
{
    auto& drop = static_cast<QDropEvent&>(*event); // the enter and move events are drop events too
    const std::optional<QString> path = busy_ ? std::nullopt : droppedDataFile(*drop.mimeData());
    if (!path) {
        drop.ignore();
        return true;
    }
    drop.acceptProposedAction();
    if (event->type() == QEvent::Drop)
        QTimer::singleShot(0, this, [this, file = *path] { routeErrorsVoid([&] { openFile(file); }); });
    return true;
}

bool MainWindow::handleMessage(QEvent* event)
{
    qCDebug(lcMessages, "message:%d", static_cast<int>(event->type()));
    switch (event->type()) {
    case QEvent::Resize: {
        const int menuHeight = menuBar_->sizeHint().height();
        menuBar_->setGeometry(0, 0, width(), menuHeight);
        layout_->setGeometry(0, menuHeight, width(), height() - menuHeight);
        return true;
    }
    case QEvent::Close:
        closeRequested(event);
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return handleDrop(event);
    default:
        return Window::handleMessage(event);
    }
}
