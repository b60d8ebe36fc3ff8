#pragma once

#include <QIcon>

namespace korvane {

// The window's icon (title bar, task bar, window switcher): the title bar's
// receiver mark at every size it was drawn in, the same pictures as the
// Windows program file's icon.
QIcon receiver_icon();

}  // namespace korvane
