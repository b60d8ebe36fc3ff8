/*
 * Runs the Python test server as a child process for one test, learns its port from the first line
 * it prints, and reads back the request log it keeps. The constructor builds the arguments, writes
 * any route JSON into the temporary folder, creates the log empty, starts the child with its
 * output piped, then reads the port and closes the pipe. When no port comes, it stops the child
 * and throws. url(), requests() and count() rest on port_ and that log, and stop() runs from the
 * destructor and on failure.
 */
#include "engine/test_server.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace korvane::testing {
namespace {

// The first line the server prints, "PORT <n>", within fifteen seconds; 0
// when it does not come.
int read_port(int fd)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // The 200 ms poll timeout lets the loop recheck the deadline even while the server prints
        // nothing.
        if (::poll(&p, 1, 200) <= 0)
            continue;
        char c = 0;
        // A read that returns anything but one byte, such as 0 when the child closed its output,
        // ends the line as a newline does.
        if (::read(fd, &c, 1) != 1 || c == '\n')
            break;
        line.push_back(c);
    }
    if (line.rfind("PORT ", 0) != 0)
        return 0;
    // For "PORT 8123", substr(5) leaves "8123" and the result is 8123.
    return std::stoi(line.substr(5));
}

}  // namespace

std::filesystem::path TestServer::tls_authority()
{
    return std::filesystem::path(KORVANE_TLS_DIR) / "authority.pem";
}

TestServer::TestServer(const std::filesystem::path& root, const std::string& config_json, Serving serving)
    : log_(files_.path() / "requests.log"), serving_(serving)
{
    std::vector<std::string> args = {KORVANE_PYTHON3, KORVANE_TEST_SERVER, "--root", root.string(), "--log",
                                     log_.string(), "--parent", std::to_string(::getpid())};
    if (serving == Serving::Https) {
        const auto key = tls_authority().parent_path() / "key.pem";
        args.insert(args.end(), {"--tls", tls_authority().string(), key.string()});
    } else if (serving == Serving::Proxy) {
        args.emplace_back("--proxy");
    }
    if (!config_json.empty()) {
        const auto config = files_.path() / "server-config.json";
        std::ofstream(config) << config_json;
        args.insert(args.end(), {"--config", config.string()});
    }
    // Opening with std::ofstream truncates or creates the log, so requests() reads no lines before
    // the first request.
    std::ofstream(log_).flush();

    ChildOptions options;
    options.log = files_.path() / "server.log";
    options.pipe_output = true;
    server_ = ChildProcess(args, options);
    port_ = read_port(server_.output_fd());
    server_.close_output();
    // Both a line without "PORT " and a deadline with no line leave port_ at 0.
    if (port_ == 0) {
        stop();
        throw std::runtime_error("the test server did not start");
    }
}

TestServer::~TestServer()
{
    stop();
}

void TestServer::stop()
{
    server_.stop();
    // What the server wrote on its standard error (a handler's traceback)
    // belongs in the test's output.
    std::ifstream in(files_.path() / "server.log");
    std::stringstream text;
    text << in.rdbuf();
    // An empty server.log prints nothing, so quiet tests stay quiet.
    if (!text.str().empty())
        std::cerr << "test server's messages:\n" << text.str();
}

std::string TestServer::url(std::string_view path) const
{
    const std::string scheme = serving_ == Serving::Https ? "https" : "http";
    return scheme + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> TestServer::requests() const
{
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::size_t TestServer::count(const std::string& path) const
{
    std::size_t n = 0;
    for (const auto& r : requests())
        n += r == path;
    return n;
}

}  // namespace korvane::testing
