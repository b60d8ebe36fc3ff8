#pragma once

#include <chrono>
#include <string>

namespace korvane {

// The worker's HTTP client configuration, shared by all its requests.
struct HttpClientSettings {
    std::string user_agent = "Korvane/1.0 (ZR-517)";
    // Connecting, including name resolution and the TLS handshake.
    std::chrono::milliseconds connect_timeout{8000};
    // Each read: a read that sees no byte for this long fails. Also the
    // wait for the response once the request is on its way.
    std::chrono::milliseconds read_timeout{15000};
    // Sending the request. A GET is a few hundred bytes that the socket takes
    // at once; the read limit above catches a peer that never answers.
    std::chrono::milliseconds write_timeout{8000};
    long max_redirects = 5;
};

}  // namespace korvane
