#pragma once

namespace korvane {

class ReceiverWindow;

// The four handlers that act on the platform window itself: close, minimise,
// maximise and the system move. Each holds the window only weakly.
void install_window_handlers(ReceiverWindow& window);

void on_close_window(ReceiverWindow& window);
void on_minimize_window(ReceiverWindow& window);
void on_toggle_maximize(ReceiverWindow& window);
void on_drag_window(ReceiverWindow& window);

}  // namespace korvane
