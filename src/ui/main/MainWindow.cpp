#include "ui/main/MainWindow.h"

#include "device/dialogs/DataFileChooser.h"
#include "device/dialogs/DeviceCommands.h"
#include "errors/Exception.h"
#include "recording/VideoInfo.h"
#include "recording/Catalogue.h"
#include "recording/FileAccess.h"
#include "restore/ui/RestoreCardCommand.h"
#include "ui/about/AboutDialog.h"
#include "ui/about/HelpPage.h"
#include "text/TextTable.h"
#include "ui/controls/PlayTrackBar.h"
#include "ui/evidence/EvidenceCommands.h"
#include "ui/evidence/EvidenceMenu.h"
#include "ui/framework/ErrorRouter.h"
#include "ui/framework/MessageBox.h"
#include "ui/framework/SystemColours.h"
#include "ui/main/Animation.h"
#include "ui/main/FileDrop.h"
#include "ui/main/ReviewKeys.h"
#include "ui/panels/ConfigPanel.h"
#include "ui/panels/ConsolePanel.h"
#include "ui/panels/InfoPanel.h"
#include "ui/panels/LineChart.h"
#include "ui/panels/Thumbnail.h"
#include "ui/panels/Transport.h"
#include "ui/video/VideoView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

Q_LOGGING_CATEGORY(lcMessages, "kvr.messages", QtWarningMsg)

namespace {

// The layout: the chart along the bottom, the transport bar above it, the
// right column (information panel at the top, picture and sound panel just
// above the transport bar) and the video area between the left edge strip
// and the column.
constexpr int kChartHeight = 90;
constexpr int kTransportHeight = 65;
constexpr int kColumnWidth = 209;
constexpr int kConfigHeight = 140;
constexpr int kInfoHeight = 180;
constexpr int kVideoLeft = 21; // the left edge strip's width
// The left edge strip ends where the transport bar begins.
constexpr int kBelowVideo = kTransportHeight + kChartHeight;
// The column's skin gap ends where the picture and sound panel begins.
constexpr int kBelowColumnGap = kConfigHeight + kBelowVideo;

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

} // namespace

// The area below the menu bar: it hosts the panels and paints the skin in
// the gaps between them.
class MainWindow::ClientArea : public Window {
public:
    explicit ClientArea(MainWindow& owner) : Window(&owner), owner_(owner) {}

protected:
    bool handleMessage(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
            owner_.layoutPanels(width(), height());
            return true;
        case QEvent::Paint: {
            QPainter painter(this);
            owner_.paintBackground(painter);
            return true;
        }
        default:
            return Window::handleMessage(event);
        }
    }

private:
    MainWindow& owner_;
};

// The transport bar's view of the player, and its steps to other files and
// dates, which go through the main window.
class MainWindow::Transport : public ITransport {
public:
    explicit Transport(MainWindow& owner) : owner_(owner) {}

    PlayerStates::State state() const override { return player().state(); }
    int currentFrame() const override { return player().currentFrame(); }
    const IVideoInfo* info() const override { return player().info(); }
    bool hasAdjacentFile(bool previous) const override { return player().hasAdjacentFile(previous); }
    bool hasAdjacentDate(bool previous) const override { return player().hasAdjacentDate(previous); }

    void playFrom(int frame) override { player().playFrom(frame); }
    void resume() override { player().resume(); }
    void pause() override { player().pause(); }
    void seek(int frame) override { player().seek(frame); }
    void openAdjacentFile(bool previous) override { owner_.openAdjacentFile(previous); }
    void openAdjacentDate(bool previous) override { owner_.openAdjacentDate(previous); }

private:
    VideoPlayer& player() const { return *owner_.player(); }
    MainWindow& owner_;
};

MainWindow::MainWindow(std::unique_ptr<IWaveOutDevice> soundDevice)
    : player_(std::make_unique<VideoPlayer>(*this, std::move(soundDevice))),
      transport_(std::make_unique<Transport>(*this))
{
    dataPath = programFolder();
    cardFolder = dataPath;
    setWindowTitle(resourceText(TextId::ProductName));
    setWindowIcon(programIcon());

    buildMenu();
    client_ = new ClientArea(*this);

    columnTop_ = std::make_unique<AlphaImage>(ImageId::RightColumnGapTopCap);
    columnTile_ = std::make_unique<AlphaImage>(ImageId::RightColumnGapTile);
    columnBottom_ = std::make_unique<AlphaImage>(ImageId::RightColumnGapBottomCap);
    leftEdge_ = std::make_unique<AlphaImage>(ImageId::LeftEdgeStrip);

    view_ = new VideoView(client_, *player_);
    configPanel_ = new ConfigPanel(client_, *this);
    consolePanel_ = new ConsolePanel(client_, *transport_);
    infoPanel_ = new InfoPanel(client_, *player_);
    chart_ = new LineChart(client_, *player_);
    thumbnail_ = new Thumbnail(client_);

    const int menuHeight = menuBar_->sizeHint().height();
    setMinimumSize(kMinimumClientSize.width(), kMinimumClientSize.height() + menuHeight);
    resize(kInitialClientSize.width(), kInitialClientSize.height() + menuHeight);
    placeWindow();

    setFocus();
    showChart();
    new ReviewKeys(*this);
    setAcceptDrops(true);
}

// The windows go first: they read the player until they are gone.
MainWindow::~MainWindow()
{
    delete client_;
}

QWidget* MainWindow::clientArea() const
{
    return client_;
}

void MainWindow::buildMenu()
{
    menuBar_ = new QMenuBar(this);
    struct Item {
        int menu;
        int id; // 0: separator
        const char16_t* text;
    };
    static constexpr const char16_t* kMenus[] = {u"ファイル(&F)", u"設定(&S)", u"ヘルプ(&H)"};
    static constexpr Item kItems[] = {
        {0, OpenCommand, u"開く(&O)..."},         {0, 0, nullptr}, {0, ExitCommand, u"終了(&X)"},
        {1, DeviceSettingsCommand, u"本体設定(&S)..."}, {1, DateTimeCommand, u"日時設定(&C)..."},
        {2, HelpCommand, u"ヘルプ(&H)..."},       {2, 0, nullptr}, {2, AboutCommand, u"バージョン情報(&A)..."},
    };
    for (std::size_t m = 0; m < menus_.size(); ++m) {
        menus_[m] = menuBar_->addMenu(QString::fromUtf16(kMenus[m]));
        // A menu opened while a file loads closes again at once.
        connect(menus_[m], &QMenu::aboutToShow, this, [this, menu = menus_[m]] {
            if (busy_)
                QTimer::singleShot(0, menu, &QMenu::close);
        });
    }
    for (const Item& item : kItems) {
        QMenu* menu = menus_[static_cast<std::size_t>(item.menu)];
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf16(item.text));
        connect(action, &QAction::triggered, this,
                [this, id = item.id] { routeErrorsVoid([&] { runCommand(id); }); });
    }
    insertEvidenceItems(menus_[0], menus_[0]->actions().back(),
                        [this](int id) { routeErrorsVoid([&] { runCommand(id); }); });
    // The card restore has no menu item, only its key.
    auto* restore = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), this);
    connect(restore, &QShortcut::activated, this, [this] { routeErrorsVoid([&] { runCommand(RestoreCardCommand); }); });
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
    for (QMenu* menu : menus_)
        menu->menuAction()->setEnabled(enabled);
}

void MainWindow::runCommand(int id)
{
    if (busy_)
        return;
    if (id != ExitCommand && player_->state() == VideoPlayer::Playing)
        player_->pause();
    switch (id) {
    case OpenCommand:
        openChosenFile();
        break;
    case ExitCommand:
        close();
        break;
    case HelpCommand:
        try {
            showHelp();
        } catch (const Exception&) {
            showMessageBox(this, resourceText(TextId::HelpUnavailable), TextId::CaptionWarning, MessageIcon::Warning);
        }
        break;
    case DeviceSettingsCommand:
        runDeviceSettingsCommand(this, cardFolder);
        break;
    case DateTimeCommand:
        runDateTimeCommand(this, cardFolder);
        break;
    case AboutCommand: {
        AboutDialog dialog;
        dialog.runModal(this);
        break;
    }
    case EvidenceCommand::ExportClip:
        exportRecordingClip(this, openRecording());
        break;
    case EvidenceCommand::SaveSnapshot:
        saveShownPicture(this, openRecording());
        break;
    case EvidenceCommand::SaveTelemetry:
        saveRecordingTelemetry(this, openRecording());
        break;
    case RestoreCardCommand:
        restoreCard(this, cardFolder);
        break;
    default:
        break;
    }
}

OpenRecording MainWindow::openRecording() const
{
    if (player_->state() == VideoPlayer::Closed)
        return {};
    return {player_->dataFilePath(), player_->shownFrame()};
}

void MainWindow::layoutPanels(int w, int h)
{
    int y = h;
    if (chart_->isOwnEnabled()) {
        y -= kChartHeight;
        chart_->setGeometry(0, y, w, kChartHeight);
    }
    y -= kTransportHeight;
    consolePanel_->setGeometry(0, y, w, kTransportHeight);
    configPanel_->setGeometry(w - kColumnWidth, y - kConfigHeight, kColumnWidth, kConfigHeight);
    infoPanel_->setGeometry(w - kColumnWidth, 0, kColumnWidth, kInfoHeight);
    const int videoWidth = w - kVideoLeft - kColumnWidth;
    view_->setGeometry(kVideoLeft, 0, videoWidth, y);
    if (startLogo_) // centred in the video area
        startLogo_->setGeometry((videoWidth - Animation::kWidth) / 2, (y - Animation::kHeight) / 2,
                                Animation::kWidth, Animation::kHeight);
}

void MainWindow::paintBackground(QPainter& painter)
{
    const QRect client = client_->rect();
    const int right = client.width();
    const int bottom = client.height();
    if (!columnTop_->image() || !columnTile_->image() || !columnBottom_->image() || !leftEdge_->image()) {
        painter.fillRect(client, buttonFaceColour());
        return;
    }
    const int x0 = right - kColumnWidth;
    columnTop_->drawAt(painter, x0, kInfoHeight);
    const int end = bottom - columnBottom_->height() - kBelowColumnGap;
    const int tile = columnTile_->height();
    if (tile > 0) {
        for (int y = kInfoHeight + columnTop_->height(); y < end;) {
            const int piece = std::min(tile, end - y);
            columnTile_->drawPart(painter, x0, y, kColumnWidth, piece, 0, kColumnWidth, piece);
            y += piece;
        }
        columnBottom_->drawAt(painter, x0, end);
    }
    leftEdge_->drawStretched(painter, 0, 0, kVideoLeft, bottom - kBelowVideo);
}

void MainWindow::refreshPlaybackDisplay()
{
    consolePanel_->refreshControls();
    if (!QApplication::focusWidget())
        setFocus();
    if (chart_->isOwnEnabled())
        chart_->refreshPosition();
    infoPanel_->refresh();
}

void MainWindow::pictureChanged()
{
    view_->pictureChanged();
}

void MainWindow::showLoadingProgress(int percent)
{
    view_->showLoadingProgress(percent);
}

void MainWindow::showWarning(const QString& text)
{
    showMessageBox(nullptr, text, TextId::CaptionWarning, MessageIcon::Warning);
}

// The player has stopped at the end of a file and a later one follows.
void MainWindow::endOfFileReached()
{
    openAdjacentFile(false);
}

void MainWindow::folderMissing()
{
    closeAll();
    showMessageBox(this, resourceText(TextId::FolderMoved), TextId::CaptionWarning, MessageIcon::Warning);
}

void MainWindow::setVolume(int volume)
{
    player_->sound().setVolume(volume);
}

void MainWindow::setBrightness(double gamma)
{
    player_->gamma().setGamma(gamma);
    view_->repaint(); // the current picture shows the change at once
}

void MainWindow::openFileRequested()
{
    runCommand(OpenCommand);
}

void MainWindow::setLoading(bool loading)
{
    busy_ = loading;
    configPanel_->setAllEnabled(!loading);
    setMenusEnabled(!loading);
}

void MainWindow::recordingDisplaysChanged()
{
    chart_->clearPicture();
    infoPanel_->repaint();
}

void MainWindow::openChosenFile()
{
    const QString startFolder = dataPath;
    if (const std::optional<QString> path = chooseDataFile(this, startFolder))
        openData(*path, false);
}

void MainWindow::openFile(const QString& path)
{
    if (busy_)
        return;
    // What cannot even be opened as a file (a folder, a FIFO, a file gone
    // since) is refused before the recording watched is closed: it stays as
    // it was, playing or paused, where it was, as after a step onto files
    // that cannot be read.
    if (player_->info() && !isOpenableRegularFile(path)) {
        showMessageBox(this, resourceText(TextId::CannotReadData), TextId::CaptionWarning, MessageIcon::Warning);
        return;
    }
    if (player_->state() == VideoPlayer::Playing)
        player_->pause();
    openData(path, false);
}

void MainWindow::openData(const QString& path, bool previous)
{
    if (player_->state() == VideoPlayer::Playing)
        player_->pause();
    dataPath = path;
    try {
        destroyStartLogo();
        showChart();
        consolePanel_->setFileButtonTips(ConsolePanel::kFileTipsNextPrevious);
        resetDisplaysForOpening();

        int start = 0;
        if (isDataFileName(path)) {
            start = player_->loadCatalogue(path);
            if (!confirmLargeFolder(path)) {
                showOpenFailed(); // as after a failed open, without a word
                return;
            }
        } else {
            start = player_->setSingleFile(path);
        }
        if (!player_->openFirstReadable(start, previous))
            throw VideoArchiveException(resourceText(TextId::CannotReadData));

        dataPath = player_->dataFilePath();
        chart_->clearPicture();
        updateTitle();
        startPlayback();
    } catch (const Exception& e) {
        showOpenFailed();
        showMessageBox(this, e.message(), TextId::CaptionWarning, MessageIcon::Warning);
    }
}

// Nothing of the previous recording stays on screen while the next one loads.
void MainWindow::resetDisplaysForOpening()
{
    player_->close();
    thumbnail_->reset();
    view_->pictureChanged();
    refreshPlaybackDisplay();
    infoPanel_->repaint();
    chart_->clearPicture();
    consolePanel_->positionBar()->setValue(0, false);
    view_->showLoadingProgress(0);
}

// Above kLargeFolderEntries files the user is asked before the folder is
// read, once per folder in a run.
bool MainWindow::confirmLargeFolder(const QString& path)
{
    if (player_->entryCount() <= kLargeFolderEntries)
        return true;
    const QString folder = QFileInfo(folderOf(path).listPath).absoluteFilePath();
    if (acceptedLargeFolders_.contains(folder))
        return true;
    if (showMessageBox(this, resourceText(TextId::ManyFilesQuestion), TextId::CaptionWarning, MessageIcon::Warning,
                       MessageButtons::OkCancel) != MessageAnswer::Ok)
        return false;
    acceptedLargeFolders_.insert(folder);
    return true;
}

void MainWindow::startPlayback()
{
    if (player_->state() == VideoPlayer::Paused)
        player_->resume();
    else
        player_->playFrom(player_->currentFrame());
}

void MainWindow::showOpenFailed()
{
    view_->repaint();
    showChart();
    chart_->clearPicture();
    updateTitle();
}

void MainWindow::openAdjacentFile(bool previous)
{
    if (player_->state() == VideoPlayer::Playing)
        player_->pause();
    if (!player_->hasAdjacentFile(previous)) {
        showStepResult(VideoPlayer::Step::NoTarget, previous, this);
        return;
    }
    consolePanel_->positionBar()->setValue(0, false);
    thumbnail_->reset();
    try {
        showStepResult(player_->stepFile(previous), previous, this);
    } catch (const Exception& e) {
        showOpenFailed();
        showMessageBox(this, e.message(), TextId::CaptionWarning, MessageIcon::Warning);
    }
}

void MainWindow::openAdjacentDate(bool previous)
{
    try {
        // With no date in that direction the player's window owns the message.
        showStepResult(player_->gotoAdjacentDate(previous), previous, view_);
    } catch (const Exception& e) {
        showOpenFailed();
        showMessageBox(this, e.message(), TextId::CaptionWarning, MessageIcon::Warning);
    }
}

// The displays after a step to another file or date.
void MainWindow::showStepResult(VideoPlayer::Step step, bool previous, QWidget* noTargetOwner)
{
    switch (step) {
    case VideoPlayer::Step::Opened:
    case VideoPlayer::Step::Stayed:
        if (!player_->info())
            return; // nothing was open to step from
        showChart();
        chart_->clearPicture();
        dataPath = player_->dataFilePath();
        updateTitle();
        startPlayback();
        return;
    case VideoPlayer::Step::NoTarget:
        showMessageBox(noTargetOwner, resourceText(previous ? TextId::NoEarlierData : TextId::NoLaterData),
                       TextId::CaptionWarning, MessageIcon::Warning);
        return;
    case VideoPlayer::Step::Unreadable:
        // The recording watched is open again where it was, paused; if even
        // it cannot be read, everything is reset as after a failed open.
        if (player_->info()) {
            dataPath = player_->dataFilePath();
            updateTitle();
        } else {
            showOpenFailed();
        }
        showMessageBox(this, resourceText(TextId::CannotReadData), TextId::CaptionWarning, MessageIcon::Warning);
        return;
    }
}

void MainWindow::closeAll()
{
    player_->close();
    thumbnail_->reset();
    view_->pictureChanged();
    refreshPlaybackDisplay();
    chart_->clearPicture();
    showChart();
    updateTitle();
    repaint();
}

void MainWindow::showChart()
{
    chart_->setOwnEnabled(true);
    chart_->show();
    consolePanel_->setOwnEnabled(true);
    thumbnail_->setOwnEnabled(false);
    thumbnail_->hide();
    chart_->setGeometry(0, client_->height() - kChartHeight, client_->width(), kChartHeight);
    configPanel_->setVolumeEnabled(true);
    consolePanel_->showControls(true);
    consolePanel_->refreshControls(); // the buttons follow the player again
}

void MainWindow::updateTitle()
{
    const QString product = resourceText(TextId::ProductName);
    setWindowTitle(player_->info() ? QStringLiteral("%1 - %2").arg(dataPath, product) : product);
    infoPanel_->repaint();
    consolePanel_->repaint();
    consolePanel_->refreshControls();
    client_->repaint();
}

void MainWindow::showStartLogo()
{
    if (!startLogo_)
        startLogo_ = new Animation(view_);
}

void MainWindow::destroyStartLogo()
{
    delete startLogo_.data();
}

void MainWindow::emergencyStop()
{
    if (player_->state() == VideoPlayer::Playing)
        player_->pause();
    if (startLogo_)
        startLogo_->stopTimer(0);
}

bool MainWindow::confirmExit()
{
    if (player_->state() == VideoPlayer::Playing)
        player_->pause();
    if (player_->info() &&
        showMessageBox(this, resourceText(TextId::ExitQuestion), TextId::CaptionConfirm, MessageIcon::Question,
                       MessageButtons::OkCancel) != MessageAnswer::Ok)
        return false;
    return true;
}

void MainWindow::closeRequested(QEvent* event)
{
    if (closing_) {
        event->accept();
        return;
    }
    if (busy_ || !confirmExit()) {
        event->ignore();
        return;
    }
    closing_ = true;
    event->accept();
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
        client_->setGeometry(0, menuHeight, width(), height() - menuHeight);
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
