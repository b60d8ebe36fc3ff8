#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace korvane {

class ReceiverWindow;

// A way in for tests that drive the real program in-process: called once the
// window is shown, just before the event loop runs.
struct StartupHooks {
    std::function<void(ReceiverWindow&)> on_shown;
};

// What the program does from the first line of main to the exit status:
// start-up in its fixed order, the event loop, then shutdown. Returns the
// process's exit status; a platform error has been printed as "Error: …".
int run_receiver(int argc, char** argv, const StartupHooks& hooks = {});

// Whether any argument (the program path included) is exactly "--autoplay".
bool wants_autoplay(int argc, char** argv);

}  // namespace korvane
