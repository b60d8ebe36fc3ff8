#pragma once

namespace korvane {

// Marks in start-up's course for the start-up benchmark. When the
// environment holds KORVANE_STARTUP_TIMELINE=1, each mark writes
// "startup-phase <name> <ms>" to standard error, the time read from the
// monotonic clock (the clock a parent process can read too); otherwise a
// mark does nothing. The program's log is not touched.
void mark_startup_phase(const char* name);

}  // namespace korvane
