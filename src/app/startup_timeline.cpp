/*
 * Prints monotonic-clock start-up marks to standard error, but only when the environment asks for
 * them.
 */
#include "app/startup_timeline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace korvane {
namespace {

bool timeline_wanted()
{
    // The variable is read once, on the first mark. Only the exact value "1" turns marks on, so
    // "true" or "01" leave them off.
    static const bool wanted = [] {
        const char* value = std::getenv("KORVANE_STARTUP_TIMELINE");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return wanted;
}

}  // namespace

void mark_startup_phase(const char* name)
{
    if (!timeline_wanted())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double ms = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    std::fprintf(stderr, "startup-phase %s %.3f\n", name, ms);
    std::fflush(stderr);
}

}  // namespace korvane
