// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/Exception.h"
#include "support/QtApp.h"
#include "support/UiRecorders.h"
#include "text/TextTable.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/DialogMutex.h"
#include "ui/framework/Window.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Tests the shared window and dialog layer: the answers from Dialog::runModal and its failure to
// build, centreOver's arithmetic, where real message boxes open, Window's own enabled flag and
// child ownership, exceptions stopped at the event router, and DialogMutex's lock shared across
// processes. The fixture starts the Qt application once per suite and records message boxes
// instead of showing them. The one exception is the placement test, which puts Qt's own box back
// for its duration and then restores the recorder.
class FrameworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qtApp(); }
    MessageBoxRecorder boxes;
};

// build throws when asked, to reach runModal's failure path; `built` shows that build ran.
class ScriptedDialog : public Dialog {
public:
    explicit ScriptedDialog(bool failToBuild = false) : Dialog(132), failToBuild_(failToBuild) {}
    bool built = false;

protected:
    void build() override
    {
        if (failToBuild_)
            throw SystemErrorException(ENOENT);
        built = true;
    }

private:
    bool failToBuild_;
};

// Runs the dialog and, once its loop runs, does `action` to it.
template <class Action>
int runWith(Dialog& dialog, QWidget* owner, Action action)
{
    // With the dialog as context, the zero-delay timer fires once runModal's event loop is
    // running; capturing by reference is fine because runModal blocks until the dialog ends.
    QTimer::singleShot(0, &dialog, [&] { action(dialog); });
    return dialog.runModal(owner);
}

} // namespace

TEST_F(FrameworkTest, RunModalAnswers)
{
    QWidget owner;
    struct Case {
        const char* what;
        std::function<void(Dialog&)> action;
        int expected;
    };
    // OK answers 1; Cancel, Escape and the close box all answer 2.
    const Case cases[] = {
        {"OK", [](Dialog& d) { d.accept(); }, 1},
        {"Cancel", [](Dialog& d) { d.reject(); }, 2},
        {"Esc", [](Dialog& d) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &esc);
         }, 2},
        {"close box", [](Dialog& d) { d.close(); }, 2},
    };
    for (const Case& c : cases) {
        ScriptedDialog dialog;
        EXPECT_EQ(runWith(dialog, &owner, c.action), c.expected) << c.what;
        EXPECT_TRUE(dialog.built);
        // The owner is still its parent after runModal returns, so the dialog is not deleted by
        // closing and its fields can still be read.
        EXPECT_EQ(dialog.parentWidget(), &owner) << "not deleted on close, still readable";
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FrameworkTest, DialogThatCannotBeBuiltWarnsAndAnswersMinusOne)
{
    QWidget owner;
    ScriptedDialog dialog(true);
    // A throwing build gives -1 and one warning, owned by the dialog's owner and carrying the
    // exception's system error text.
    EXPECT_EQ(dialog.runModal(&owner), -1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].owner, &owner);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("No such file or directory"));
    EXPECT_EQ(boxes.shown[0].captionId, 5005);
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Warning);
}

TEST_F(FrameworkTest, CentreOverTruncates)
{
    QWidget parent;
    parent.resize(1000, 1000);
    QWidget reference(&parent), window(&parent);
    reference.setGeometry(0, 0, 301, 301);
    window.setGeometry(500, 500, 100, 100);
    centreOver(&window, &reference);
    // The window is placed at the reference's position plus half the size difference, truncated:
    // (301 - 100) / 2 = 100.
    EXPECT_EQ(window.pos(), QPoint(100, 100));
}

// Boxes as the user sees them (Qt's own): each opens centred over the window
// on screen it belongs to, also when a dialog warns before it is shown
// itself, and a box without an owner over the active window.
TEST_F(FrameworkTest, AMessageBoxOpensCentredOverItsWindow)
{
    // A null presenter brings back Qt's real box; the recorder it returns is restored at the end.
    const MessageBoxPresenter recorder = setMessageBoxPresenter(nullptr);
    QWidget window;
    window.setGeometry(380, 260, 400, 300);
    window.show();
    QWidget panel(&window);
    QDialog notShownYet(&window);
    const std::pair<const char*, QWidget*> owners[] = {
        {"none, the window active", nullptr}, {"the window", &window}, {"a child of it", &panel},
        {"its dialog not shown yet", &notShownYet}};
    for (const auto& [name, owner] : owners) {
        QApplication::setActiveWindow(&window);
        QRect box;
        // Runs inside the box's modal loop, reads its frame and rejects it so showMessageBox
        // returns.
        QTimer::singleShot(0, [&box] {
            if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                box = shown->frameGeometry();
                shown->reject();
            }
        });
        showMessageBox(owner, QStringLiteral("warning"), TextId::CaptionWarning, MessageIcon::Warning);
        ASSERT_FALSE(box.isEmpty()) << name;
        // Two pixels of slack allow for rounding in the centring.
        EXPECT_LE((box.center() - window.frameGeometry().center()).manhattanLength(), 2)
            << name << ": the box stands at " << box.x() << "," << box.y();
    }
    setMessageBoxPresenter(recorder);
}

TEST_F(FrameworkTest, OwnEnabledIgnoresTheParentsState)
{
    Window parent;
    auto* child = new Window(&parent);
    parent.setEnabled(false);
    // A disabled parent disables the child in effect while its own flag stays true; once the
    // child's own flag is cleared, re-enabling the parent does not set it back.
    EXPECT_FALSE(child->isEnabled());
    EXPECT_TRUE(child->isOwnEnabled());
    child->setOwnEnabled(false);
    EXPECT_FALSE(child->isOwnEnabled());
    parent.setEnabled(true);
    EXPECT_FALSE(child->isOwnEnabled());
}

TEST_F(FrameworkTest, ChildWindowsDieWithTheirParent)
{
    auto* parent = new Window;
    QPointer<Window> child = new Window(parent);
    delete parent;
    EXPECT_TRUE(child.isNull());
}

TEST_F(FrameworkTest, AFailureInAHandlerStopsAtTheRouter)
{
    FatalErrorRecorder fatal;
    struct Throwing : Window {
        bool handleMessage(QEvent* e) override
        {
            if (e->type() == QEvent::User)
                throw VideoArchiveException(QStringLiteral("boom"));
            return Window::handleMessage(e);
        }
        void onTimer(int) override { throw std::bad_alloc(); }
    } window;
    QEvent user(QEvent::User);
    QApplication::sendEvent(&window, &user); // would terminate if it crossed Qt
    ManualTimers timers;
    window.setTimer(0, 100);
    // Firing timer 0 reaches onTimer, whose bad_alloc must also be caught rather than escape.
    EXPECT_TRUE(timers.fire(window, 0));
    // Both exceptions reach the fatal error handler, in the order they were thrown.
    ASSERT_EQ(FatalErrorRecorder::errors().size(), 2u);
    EXPECT_THROW(std::rethrow_exception(FatalErrorRecorder::errors()[0]), VideoArchiveException);
    EXPECT_THROW(std::rethrow_exception(FatalErrorRecorder::errors()[1]), std::bad_alloc);
}

TEST_F(FrameworkTest, SettingsMarkerAcrossProcessesEvenWhenTheHolderIsKilled)
{
    qputenv("XDG_RUNTIME_DIR", QByteArray("/nonexistent-runtime")); // falls back to the temp folder
    // The process id in the name keeps parallel runs from sharing a lock file.
    const QString name = QStringLiteral("KVR_TEST_MARKER_%1").arg(::getpid());
    const QByteArray path = QFile::encodeName(DialogMutex::lockFilePath(name));

    // The pipe makes the parent wait until the child holds the lock; otherwise the parent could
    // take it first.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    // The child holds an exclusive flock and then sleeps until it is killed.
    if (holder == 0) { // another instance with its settings dialog open
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
        ::flock(fd, LOCK_EX);
        (void)!::write(ready[1], "x", 1);
        for (;;)
            ::pause();
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);

    QWidget mainWindow;
    {
        // While the child holds the lock, the marker is not held and one warning appears, owned by
        // the main window.
        DialogMutex marker(name, &mainWindow);
        EXPECT_FALSE(marker.isHeld());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, resourceText(5060));
        EXPECT_EQ(boxes.shown[0].owner, &mainWindow);
        EXPECT_EQ(boxes.shown[0].captionId, 5005);
    }

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    {
        // Once the child is killed and reaped, its file descriptors are closed and the flock
        // released, so the marker is taken with no further warning.
        DialogMutex marker(name, &mainWindow);
        EXPECT_TRUE(marker.isHeld());
        EXPECT_EQ(boxes.shown.size(), 1u) << "the kernel freed the dead holder's marker";
        // A second open of the file is a separate open file description, so its flock conflicts
        // even within one process and warns again.
        DialogMutex second(name, &mainWindow); // as another instance would see it
        EXPECT_FALSE(second.isHeld());
        EXPECT_EQ(boxes.shown.size(), 2u);
    }
    // Both markers have gone out of scope, so the lock is free once more.
    DialogMutex afterwards(name, &mainWindow);
    EXPECT_TRUE(afterwards.isHeld());
    ::unlink(path.constData());
}
