// The fatal-error hook on POSIX systems: uncaught exceptions and fatal
// signals.
#include "base/panic.h"

#include "base/data_folder.h"
#include "base/panic_report.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace korvane {
namespace {

// Signal handler: only async-signal-safe calls (open, write, close, _exit).
void append_number(char*& p, long value, int width)
{
    char digits[24];
    int n = 0;
    do {
        // Digits are gathered lowest first, padded with zeros up to width, then copied out in
        // reverse: 7 with width 2 gives "07".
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
    // Text that reaches end is cut off without notice.
    while (*text != '\0' && p < end)
        *p++ = *text++;
}

void on_fatal_signal(int sig)
{
    char path[4096];
    char* pp = path;
    // The path text stops 32 bytes short of the buffer, so the null written after it always fits.
    const char* pend = path + sizeof path - 32;
    // The folder rule of data_folder(), without allocating.
    const DataFolderParts folder = data_folder_parts();
    append_text(pp, pend, folder.root);
    // The "/" is added only after a non-empty root.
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
    // The same HH:MM:SS as log_time_text, built without snprintf or allocation.
    append_number(p, (secs / 3600) % 24, 2);
    *p++ = ':';
    append_number(p, (secs / 60) % 60, 2);
    *p++ = ':';
    append_number(p, secs % 60, 2);
    // This takes the shape of a log_panic report: the place on the PANIC line, and the signal
    // number on the detail line.
    append_text(p, end, "] PANIC fatal signal at <signal>:0:0:\nsignal ");
    append_number(p, sig, 1);
    append_text(p, end, "\n");
    // If the log cannot be opened, nothing is written, but the process still ends.
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd >= 0) {
        [[maybe_unused]] auto r = ::write(fd, line, static_cast<std::size_t>(p - line));
        ::close(fd);
    }
    ::_exit(kFatalExitStatus);
}

}  // namespace

void install_fatal_error_hook()
{
    std::set_terminate(report_uncaught_exception);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction sa {};
        sa.sa_handler = on_fatal_signal;
        sigemptyset(&sa.sa_mask);
        // SA_RESETHAND puts back the default action once the handler starts, so the same signal
        // raised again inside it ends the process instead of re-entering.
        sa.sa_flags = SA_RESETHAND;
        sigaction(sig, &sa, nullptr);
    }
}

}  // namespace korvane
