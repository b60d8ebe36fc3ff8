/*
 * Runs the Python HLS test server as a child process for the lifetime of one object. The
 * constructor writes the route JSON into the served folder, creates an empty request log, spawns
 * the server with its stdout on a pipe, and waits up to 15 s for a "PORT n" line. url() builds
 * loopback addresses on that port. requests() and count() reread the log the server appends to.
 * The destructor, and a constructor that fails after spawning, send SIGTERM and reap the child.
 */
#pragma once

// Starts tests/support/hls_server.py on 127.0.0.1 for one test and stops it at
// the end. The test gives the routes as JSON and the folder the files are
// served from.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace korvane::testing {

class HlsTestServer {
public:
    HlsTestServer(const std::filesystem::path& root, const std::string& config_json) : root_(root)
    {
        const auto config = root_ / "server-config.json";
        // The temporary stream is closed at the end of this statement, so the config is complete
        // on disk before the server is spawned.
        std::ofstream(config) << config_json;
        log_ = root_ / "requests.log";
        // Creates or truncates the log, so requests() reads an empty list rather than a missing
        // file before the first request.
        std::ofstream(log_).flush();

        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {KORVANE_PYTHON3, KORVANE_HLS_SERVER, config.string(), root_.string(),
                                         log_.string()};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, KORVANE_PYTHON3, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            throw std::runtime_error("could not start python3");
        }
        port_ = read_port(out[0]);
        ::close(out[0]);
        if (port_ == 0) {
            // A constructor that throws never runs the destructor, so the child is stopped here by
            // hand.
            stop();
            throw std::runtime_error("the HLS test server did not start");
        }
    }

    ~HlsTestServer() { stop(); }
    HlsTestServer(const HlsTestServer&) = delete;
    HlsTestServer& operator=(const HlsTestServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // The paths requested so far, in order.
    std::vector<std::string> requests() const
    {
        // Rereads the whole log on each call, so it also shows requests made since the last call.
        std::ifstream in(log_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::size_t count(const std::string& path) const
    {
        std::size_t n = 0;
        for (const auto& r : requests())
            n += r == path;
        return n;
    }

private:
    // Reads one byte at a time until the newline, so nothing after the port line is consumed. It
    // returns 0 on timeout, on end of file, or on a line without the "PORT " prefix.
    static int read_port(int fd)
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            // A 200 ms poll that times out or fails only loops back to check the 15 s deadline.
            if (::poll(&p, 1, 200) <= 0)
                continue;
            char c = 0;
            if (::read(fd, &c, 1) != 1)
                break;
            if (c == '\n')
                break;
            line.push_back(c);
        }
        if (line.rfind("PORT ", 0) != 0)
            return 0;
        // "PORT 43121" gives 43121.
        return std::stoi(line.substr(5));
    }

    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            // Resetting pid_ turns a second call into a no-op.
            pid_ = -1;
        }
    }

    std::filesystem::path root_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace korvane::testing
