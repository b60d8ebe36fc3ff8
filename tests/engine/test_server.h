#pragma once

// tests/support/test_server.py on 127.0.0.1 and a free port for one test,
// stopped when the object goes (and ended with the test process, however it
// ends). The test gives the folder the files are served from and, where it
// needs them, the configured routes as JSON; and whether it serves HTTP,
// HTTPS (with the certificate of tls_authority()) or is a proxy.

#include "engine/child_process.h"
#include "support/temp_env.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

class TestServer {
public:
    enum class Serving {
        Http,
        // HTTPS with a certificate for 127.0.0.1 that tls_authority() names.
        Https,
        // An HTTP proxy to 127.0.0.1 (CONNECT tunnels, absolute-URL GETs
        // sent on), no routes of its own; requests() gives "CONNECT
        // 127.0.0.1:<port>" and the absolute URLs.
        Proxy,
    };

    explicit TestServer(const std::filesystem::path& root, const std::string& config_json = "",
                        Serving serving = Serving::Http);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    // The scheme, 127.0.0.1 and the port, then `path`.
    std::string url(std::string_view path) const;

    // The certificate (PEM) an HTTPS server presents, its own authority: a
    // client that trusts it reaches the server by the name 127.0.0.1.
    static std::filesystem::path tls_authority();

    // The paths requested so far (with their queries), in order.
    std::vector<std::string> requests() const;
    std::size_t count(const std::string& path) const;

private:
    void stop();

    TempDir files_;  // the configuration, the request log and the server's own
    std::filesystem::path log_;
    ChildProcess server_;
    Serving serving_;
    int port_ = 0;
};

}  // namespace korvane::testing
