#include "base/panic.h"

#include "base/data_folder.h"
#include "base/log.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace korvane {
namespace {

// Exit status of a process ended by a fatal internal error.
constexpr int kFatalExitStatus = 134;

std::string location_text(const std::source_location& where)
{
    std::string out = "fatal error at ";
    out += where.file_name();
    out += ':';
    out += std::to_string(where.line());
    out += ':';
    out += std::to_string(where.column());
    return out;
}

[[noreturn]] void end_now()
{
    std::_Exit(kFatalExitStatus);
}

void on_terminate()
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
    log_panic(location_text(std::source_location::current()) + ":\n" + message);
    end_now();
}

// Signal handler: only async-signal-safe calls (open, write, close, _exit).
void append_number(char*& p, long value, int width)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 20);
    while (n < width)
        digits[n++] = '0';
    while (n > 0)
        *p++ = digits[--n];
}

void append_text(char*& p, const char* end, const char* text)
{
    while (*text != '\0' && p < end)
        *p++ = *text++;
}

void on_fatal_signal(int sig)
{
    char path[4096];
    char* pp = path;
    const char* pend = path + sizeof path - 32;
    // The folder rule of data_folder(), without allocating.
    const DataFolderParts folder = data_folder_parts();
    append_text(pp, pend, folder.root);
    if (pp > path)
        append_text(pp, pend, "/");
    if (folder.under_home)
        append_text(pp, pend, ".local/share/");
    append_text(pp, pend, kDataFolderName);
    append_text(pp, pend, "/korvane.log");
    *pp = '\0';

    char line[256];
    char* p = line;
    const char* end = line + sizeof line;
    long secs = static_cast<long>(std::time(nullptr));
    if (secs < 0)
        secs = 0;
    *p++ = '[';
    append_number(p, (secs / 3600) % 24, 2);
    *p++ = ':';
    append_number(p, (secs / 60) % 60, 2);
    *p++ = ':';
    append_number(p, secs % 60, 2);
    append_text(p, end, "] PANIC fatal signal at <signal>:0:0:\nsignal ");
    append_number(p, sig, 1);
    append_text(p, end, "\n");
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd >= 0) {
        [[maybe_unused]] auto r = ::write(fd, line, static_cast<std::size_t>(p - line));
        ::close(fd);
    }
    ::_exit(kFatalExitStatus);
}

}  // namespace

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
    std::string report = location_text(where);
    if (!message.empty()) {
        report += ":\n";
        report += message;
    }
    log_panic(report);
    end_now();
}

void install_fatal_error_hook()
{
    std::set_terminate(on_terminate);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction sa {};
        sa.sa_handler = on_fatal_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(sig, &sa, nullptr);
    }
}

}  // namespace korvane
