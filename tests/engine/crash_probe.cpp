// A test program that crashes while its servers run, as one that a
// sanitizer stops at its first report does: starts the local test server
// and, where it is installed, lighttpd, prints "PORTS <test server>
// <lighttpd or 0>" on its standard output, then aborts without running a
// destructor. Run by crash_probe_test.py, which checks that nothing of it
// outlives it.
#include "engine/test_server.h"
#include "engine/web_server.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

int main()
{
    korvane::testing::TestServer server(KORVANE_TONES_DIR);
    std::optional<korvane::testing::WebServer> web;
    if (korvane::testing::WebServer::available())
        web.emplace(KORVANE_TONES_DIR);
    std::printf("PORTS %d %d\n", server.port(), web ? web->port() : 0);
    std::fflush(stdout);
    std::fprintf(stderr, "crash_probe: aborting with its servers running\n");
    std::abort();
}
