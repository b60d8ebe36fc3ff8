#include "base/panic_report.h"

#include "base/log.h"
#include "base/panic.h"

#include <cstdlib>
#include <exception>

namespace korvane {

std::string fatal_location_text(const std::source_location& where)
{
    std::string out = "fatal error at ";
    out += where.file_name();
    out += ':';
    out += std::to_string(where.line());
    out += ':';
    out += std::to_string(where.column());
    return out;
}

void end_after_fatal_error()
{
    std::_Exit(kFatalExitStatus);
}

void report_uncaught_exception()
{
    std::string message = "uncaught exception";
    if (auto ex = std::current_exception()) {
        try {
            std::rethrow_exception(ex);
        } catch (const std::exception& e) {
            message = std::string("uncaught exception: ") + e.what();
        } catch (...) {
        }
    }
    // An uncaught exception has no source location of its own; the place is
    // the terminate handler.
    log_panic(fatal_location_text(std::source_location::current()) + ":\n" + message);
    end_after_fatal_error();
}

void log_panic(std::string_view report)
{
    // The first line feed parts the place from the message; the message may
    // hold anything and is made log-safe like every other text.
    std::string head = "PANIC ";
    const std::size_t feed = report.find('\n');
    head += report.substr(0, feed);
    if (feed == std::string_view::npos)
        log_line(head);
    else
        log_line_with_detail(head, report.substr(feed + 1));
}

void fatal_error(std::string_view message, std::source_location where)
{
    std::string report = fatal_location_text(where);
    if (!message.empty()) {
        report += ":\n";
        report += message;
    }
    log_panic(report);
    end_after_fatal_error();
}

}  // namespace korvane
