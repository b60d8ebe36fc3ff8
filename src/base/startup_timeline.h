#pragma once

namespace korvane {

// Marks in start-up's course for the start-up benchmark, made by the
// program and by the benchmark's floors alike. When the
// environment holds KORVANE_STARTUP_TIMELINE=1, each mark writes
// "startup-phase <name> <ms>" to standard error, the time read from the
// monotonic clock (the clock a parent process can read too); otherwise a
// mark does nothing. Safe from any thread. The program's log is not
// touched.
void mark_startup_phase(const char* name);

}  // namespace korvane
