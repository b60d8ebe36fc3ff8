#pragma once

#include <chrono>
#include <string>

namespace korvane {

// The worker's HTTP client configuration, shared by all its requests.
struct HttpClientSettings {
    std::string user_agent = "Korvane/1.0 (ZR-517)";
    // Connecting, including name resolution and the TLS handshake.
    std::chrono::milliseconds connect_timeout{8000};
    // Receiving, once connected: the response header and every read of the
    // body fail when waiting for them has brought fewer than
    // kProgressBytes for this long. Bytes that trickle in (a header line
    // every few seconds, a body byte at a time) do not keep a transfer alive.
    // A request that cannot be sent receives nothing either, so this limit
    // also ends a send that is stuck.
    std::chrono::milliseconds read_timeout{15000};
    long max_redirects = 5;
    // A file of certificate authorities (PEM) that HTTPS servers are checked
    // against instead of the system's own; empty: the system's.
    std::string tls_authorities;
};

}  // namespace korvane
