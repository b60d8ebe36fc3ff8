// The fatal-error hook on Windows: uncaught C++ exceptions through the
// terminate handler, and every other fatal exception of any thread
// (an access violation, an illegal instruction, ...) through the unhandled
// exception filter, which replaces the system's crash report.
#include "base/panic.h"

#include "base/panic_report.h"

#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

namespace korvane {
namespace {

const char* exception_name(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    default: return "exception";
    }
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    char message[192];
    int n = std::snprintf(message, sizeof message, "%s (0x%08lX) at %p", exception_name(record.ExceptionCode),
                          static_cast<unsigned long>(record.ExceptionCode), record.ExceptionAddress);
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2 && n > 0 &&
        static_cast<std::size_t>(n) < sizeof message) {
        const ULONG_PTR kind = record.ExceptionInformation[0];
        std::snprintf(message + n, sizeof message - static_cast<std::size_t>(n), ", %s 0x%llx",
                      kind == 0 ? "reading" : kind == 1 ? "writing" : "executing",
                      static_cast<unsigned long long>(record.ExceptionInformation[1]));
    }
    // A fatal exception has no source location; the place is the exception
    // filter, as the signal handler's is on POSIX systems.
    log_panic(std::string("fatal exception at <exception>:0:0:\n") + message);
    end_after_fatal_error();
}

}  // namespace

void install_fatal_error_hook()
{
    std::set_terminate(report_uncaught_exception);
    // No crash dialog, no error report: the filter ends the process.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(on_unhandled_exception);
}

}  // namespace korvane
