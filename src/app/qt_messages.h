#pragma once

namespace korvane {

// Routes the toolkit's messages: warnings go to standard error as the toolkit
// formats them. A fatal message is a platform error until the receiver
// window has been created ("Error: " + message on standard error, exit
// status 1) and an internal one after that (PANIC in the log, exit status
// 134).
void install_qt_message_handler();

// From now on a fatal toolkit message is an internal error.
void mark_window_created();

}  // namespace korvane
