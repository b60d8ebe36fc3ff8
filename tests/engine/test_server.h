#pragma once

// tests/support/test_server.py on 127.0.0.1 and a free port for one test,
// stopped when the object goes (and ended with the test process, however it
// ends). The test gives the folder the files are served from and, where it
// needs them, the configured routes as JSON.

#include "engine/child_process.h"
#include "support/temp_env.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

class TestServer {
public:
    explicit TestServer(const std::filesystem::path& root, const std::string& config_json = "");
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    std::string url(std::string_view path) const;

    // The paths requested so far (with their queries), in order.
    std::vector<std::string> requests() const;
    std::size_t count(const std::string& path) const;

private:
    void stop();

    TempDir files_;  // the configuration, the request log and the server's own
    std::filesystem::path log_;
    ChildProcess server_;
    int port_ = 0;
};

}  // namespace korvane::testing
