// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/framework/Window.h"

#include "ui/framework/ErrorRouter.h"

#include <QTimerEvent>

// Keeps each window's map from program ids to Qt timer ids; Window's friendship gives it access to
// qtTimers_.
class QtTimerService : public ITimerService {
public:
    void start(Window& window, int id, int intervalMs) override
    {
        // Stopping first means restarting an id replaces its timer, rather than leaving the old Qt
        // timer running with no entry in the map.
        stop(window, id);
        // PreciseTimer asks Qt for millisecond accuracy instead of its default coarser timing.
        window.qtTimers_[id] = window.startTimer(intervalMs, Qt::PreciseTimer);
    }
    void stop(Window& window, int id) override
    {
        const auto it = window.qtTimers_.find(id);
        // Stopping an unknown or already stopped id does nothing.
        if (it == window.qtTimers_.end())
            return;
        window.QObject::killTimer(it->second);
        window.qtTimers_.erase(it);
    }
    static QtTimerService& instance()
    {
        static QtTimerService service;
        return service;
    }
};

namespace {
ITimerService* gTimerService = nullptr; // UI thread only
ITimerService& timerService()
{
    // When no service is installed, or null was set, the Qt-backed singleton serves.
    return gTimerService ? *gTimerService : QtTimerService::instance();
}
} // namespace

ITimerService* setTimerService(ITimerService* service)
{
    return std::exchange(gTimerService, service);
}

Window::Window(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
}

void Window::setOwnEnabled(bool enabled)
{
    // Comparing with the window's own flag (WA_ForceDisabled) skips a redundant repaint. repaint
    // paints at once rather than scheduling.
    if (isOwnEnabled() == enabled)
        return;
    setEnabled(enabled);
    repaint();
}

void Window::setTimer(int id, int intervalMs)
{
    timerService().start(*this, id, intervalMs);
}

void Window::stopTimer(int id)
{
    timerService().stop(*this, id);
}

void Window::deliverTimer(int id)
{
    // A failure in a timer handler goes to the fatal-error guard, like any other event.
    routeErrorsVoid([&] { onTimer(id); });
}

bool Window::handleMessage(QEvent* event)
{
    return QWidget::event(event);
}

void Window::onTimer(int)
{
}

bool Window::event(QEvent* event)
{
    if (event->type() == QEvent::Timer) {
        // A timer event whose Qt id is in the map is consumed and delivered under the program's
        // id. Any other timer event falls through to handleMessage. The map is keyed by program
        // id, so this is a linear scan.
        const int qtId = static_cast<QTimerEvent*>(event)->timerId();
        for (const auto& [id, running] : qtTimers_)
            if (running == qtId) {
                deliverTimer(id);
                return true;
            }
    }
    // The fallback true marks a failed event as handled, so Qt does no further processing of it.
    return routeErrors([&] { return handleMessage(event); }, true);
}

void centreOver(QWidget* window, const QWidget* reference)
{
    const QRect outer = window->frameGeometry();
    const QRect ref = reference->frameGeometry();
    // A 200×100 frame over a 600×400 reference at (100,50) moves to (100+200, 50+150) = (300,200).
    window->move(ref.left() + (ref.width() - outer.width()) / 2, ref.top() + (ref.height() - outer.height()) / 2);
}
