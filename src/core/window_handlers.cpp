/*
 * Connects the window's close, minimise, maximise and drag signals to handlers that act on the
 * platform window; each goes through weakly, so it runs only while the window exists and on its
 * own thread, with notifications held until it returns.
 */
#include "core/window_handlers.h"

#include "core/receiver_window.h"
#include "core/weakly.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

namespace korvane {
void on_close_window(ReceiverWindow& window)
{
    window.hide();
    QCoreApplication::quit();
}

void on_minimize_window(ReceiverWindow& window)
{
    if (QWindow* w = window.window())
        w->showMinimized();
}

void on_toggle_maximize(ReceiverWindow& window)
{
    // The property flips even when no platform window exists; from false it becomes true, and
    // showMaximized follows.
    const bool maximize = !window.maximized();
    window.setMaximized(maximize);
    if (QWindow* w = window.window()) {
        if (maximize)
            w->showMaximized();
        else
            w->showNormal();
    }
}

void on_drag_window(ReceiverWindow& window)
{
    // Only a native windowing back end can move the window for us.
    const QString platform = QGuiApplication::platformName();
    // The offscreen and minimal back ends have no system move, so a drag does nothing there.
    if (platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal"))
        return;
    if (QWindow* w = window.window())
        w->startSystemMove();
}

void install_window_handlers(ReceiverWindow& window)
{
    QObject::connect(&window, &ReceiverWindow::closeWindow, &window, weakly(window, on_close_window));
    QObject::connect(&window, &ReceiverWindow::minimizeWindow, &window,
                     weakly(window, on_minimize_window));
    QObject::connect(&window, &ReceiverWindow::toggleMaximize, &window,
                     weakly(window, on_toggle_maximize));
    QObject::connect(&window, &ReceiverWindow::dragWindow, &window, weakly(window, on_drag_window));
}

}  // namespace korvane
