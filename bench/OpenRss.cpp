// SPDX-License-Identifier: GPL-3.0-or-later
// Memory over a long session of opening files, as a viewer user has it: the
// main window, with the viewer's heap settings, opens the files of a card of
// drives in turn, alternately chosen in the open command's dialog and stepped
// to (the next or previous file button), and plays each a moment. Prints the
// resident set size and the heap's figures after every 20 opens. After 200
// opens the resident set should stay within 10 MB of its size after 20.
//
//   scripts/with-pulseaudio.sh build/bin/kvr-open-rss [OPENS [PLAY_MS]]
//
// (on the offscreen platform unless QT_QPA_PLATFORM says otherwise; the
// sound plays on the desktop's sound server as in the viewer).

#include "loader/HeapPolicy.h"
#include "playback/VideoPlayer.h"
#include "tools/demo/DemoRecording.h"
#include "ui/framework/MessageBox.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RecordingOpening.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kReportEvery = 20;

// A card of six drives of different lengths (so that no two archives are
// alike), written once and kept for later runs.
std::vector<QString> benchCard()
{
    const QString folder = QDir::tempPath() + "/kvr-bench-card-v2";
    QDir().mkpath(folder);
    constexpr int kSeconds[] = {24, 70, 40, 110, 55, 90};
    std::vector<QString> recordings;
    int minute = 0;
    for (std::size_t i = 0; i < std::size(kSeconds); ++i) {
        const QString path = folder + QStringLiteral("/0001_%1.DAT").arg(i + 1, 3, 10, QLatin1Char('0'));
        if (!QFile::exists(path)) {
            DemoDrivePlan plan;
            plan.seconds = kSeconds[i];
            plan.start.minute = minute;
            plan.recordingId = 301 + static_cast<std::uint32_t>(i);
            plan.brakingAtSecond = kSeconds[i] / 2;
            writeDemoRecording(path + ".part", plan);
            QFile::rename(path + ".part", path);
        }
        minute += 2;
        recordings.push_back(path);
    }
    return recordings;
}

// A figure of /proc/self/status in MB ("VmRSS", "RssAnon", ...).
double statusMB(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

void processEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Until the first picture of the open recording is there (or a while).
void waitForPicture(const VideoPlayer& player)
{
    QElapsedTimer clock;
    clock.start();
    while (player.shownFrame() < 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Chooses `path` in the open command's own dialog, as the user does.
void openThroughTheDialog(MainWindow& window, const QString& path)
{
    QTimer::singleShot(0, &window, [path] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept(); // the dialog's own checks, as its button
        }
    });
    window.runCommand(MainWindow::OpenCommand);
}

void report(int opens)
{
    const struct mallinfo2 heap = ::mallinfo2();
    std::printf("%4d opens  RSS %6.1f MB (anonymous %6.1f, files %5.1f, shared %5.1f)  heap: in use %5.1f MB, "
                "free %5.1f MB, mapped %5.1f MB\n",
                opens, statusMB("VmRSS"), statusMB("RssAnon"), statusMB("RssFile"), statusMB("RssShmem"),
                heap.uordblks / 1048576.0, heap.fordblks / 1048576.0, heap.hblkhd / 1048576.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    keepFreedPicturesInTheHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int opens = argc > 1 ? std::atoi(argv[1]) : 200;
    const int playMs = argc > 2 ? std::atoi(argv[2]) : 300;

    const std::vector<QString> card = benchCard();
    if (card.empty()) {
        std::fputs("no demo card\n", stderr);
        return 1;
    }
    // A warning would wait for a click: it is printed instead.
    setMessageBoxPresenter([](QWidget*, const QString& text, int, MessageIcon, MessageButtons) {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        return MessageAnswer::Ok;
    });

    MainWindow window;
    window.show();
    VideoPlayer& player = *window.player();
    for (int open = 1; open <= opens; ++open) {
        if (open % 2 == 1)
            openThroughTheDialog(window, card[static_cast<std::size_t>(open / 2) % card.size()]);
        else
            window.opening().openAdjacentFile(!player.hasAdjacentFile(false));
        waitForPicture(player);
        processEventsFor(playMs);
        if (open % kReportEvery == 0)
            report(open);
    }
    return 0;
}
