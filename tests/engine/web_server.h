#pragma once

// The web server from the distribution (lighttpd) on 127.0.0.1 and a free
// port for one test, serving a folder, stopped when the object goes (and
// ended with the test process, however that ends). Every address under /r/
// that ends in .m3u8 answers with a 301 to the same name under /hls/, as
// CDNs move playlists; other files are served as they are, with the
// server's own answers to range requests.

#include "engine/child_process.h"
#include "support/temp_env.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

class WebServer {
public:
    explicit WebServer(const std::filesystem::path& root);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Whether the server program is installed at all.
    static bool available();

    int port() const { return port_; }
    std::string url(std::string_view path) const;
    // Stops the server; its access log is complete then.
    void stop();
    // The request lines of the access log ("GET /hls/a.ts HTTP/1.1"), in
    // order; the server writes them out when it stops.
    std::vector<std::string> requests() const;

private:
    TempDir files_;  // the configuration and the logs
    ChildProcess server_;
    int port_ = 0;
};

}  // namespace korvane::testing
