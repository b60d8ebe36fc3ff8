#include "base/startup_timeline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvane {
namespace {

bool timeline_wanted()
{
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
    // The steady clock is the monotonic one, which a parent process reads too.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const double ms = std::chrono::duration<double, std::milli>(now).count();
    std::fprintf(stderr, "startup-phase %s %.3f\n", name, ms);
    std::fflush(stderr);
}

}  // namespace korvane
