#pragma once

#include <QString>
#include <optional>

namespace korvane {

// What the program does from the first line of main to the exit status:
// start-up in its fixed order, the event loop, then shutdown. Returns the
// process's exit status; a platform error has been printed as "Error: …".
int run_receiver(int argc, char** argv);

// Whether any argument (the program path included) is exactly "--autoplay".
bool wants_autoplay(int argc, char** argv);

}  // namespace korvane
