#pragma once

#include "core/receiver_window.h"

#include <QPointer>
#include <QThread>

#include <type_traits>
#include <utility>

namespace korvane {

// A callable for a signal or timer connection that runs
// handler(window, args...) only while the window exists and the call comes
// from the window's own thread; otherwise it does nothing. The connection
// holds the window weakly. Arguments the handler does not take are dropped.
// The window's notifications wait until the handler has returned (a
// NotificationHold), so that none reaches the front end while the handler
// holds the application state.
template <typename Handler>
auto weakly(ReceiverWindow& window, Handler handler)
{
    return [weak = QPointer<ReceiverWindow>(&window), handler](auto&&... args) {
        if (weak.isNull() || weak->thread() != QThread::currentThread())
            return;
        const ReceiverWindow::NotificationHold hold(*weak);
        // A timer's timeout carries a private tag that handlers do not take.
        if constexpr (std::is_invocable_v<const Handler&, ReceiverWindow&, decltype(args)...>)
            handler(*weak, std::forward<decltype(args)>(args)...);
        else
            handler(*weak);
    };
}

}  // namespace korvane
