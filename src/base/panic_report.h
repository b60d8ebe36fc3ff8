#pragma once

// What the fatal-error hooks of every platform share (panic.cpp for POSIX
// systems, panic_windows.cpp for Windows).

#include <source_location>
#include <string>

namespace korvane {

// Exit status of a process ended by a fatal internal error.
inline constexpr int kFatalExitStatus = 134;

// "fatal error at file:line:column".
std::string fatal_location_text(const std::source_location& where);

// Ends the process at once: no clean-up, no exit handlers.
[[noreturn]] void end_after_fatal_error();

// The terminate handler: logs the uncaught exception, if any, then ends the
// process.
[[noreturn]] void report_uncaught_exception();

}  // namespace korvane
