#pragma once

#include <source_location>
#include <string_view>

namespace korvane {

// Writes "PANIC " + report as one log line. The report names where the error
// arose (file:line:column) and, on the next line, the message.
void log_panic(std::string_view report);

// Logs a fatal internal error and ends the process at once: no clean-up, no
// output on standard error.
[[noreturn]] void fatal_error(std::string_view message,
                              std::source_location where = std::source_location::current());

// Routes uncaught exceptions and fatal signals on every thread to log_panic.
void install_fatal_error_hook();

}  // namespace korvane

// A failed internal check is a fatal error: logged with its place, then the
// process ends.
#define KORVANE_CHECK(cond, message)                                   \
    do {                                                               \
        if (!(cond)) [[unlikely]]                                      \
            ::korvane::fatal_error(message, std::source_location::current()); \
    } while (false)
