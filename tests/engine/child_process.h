#pragma once

// A program that a test runs beside it (a server, a tool), made so that it
// can neither outlive the test nor hold the test's output open: its standard
// input reads /dev/null, its standard output and error go to a log of its
// own (or its output to a pipe the test reads), it inherits no other
// descriptor, and the kernel kills it as soon as the test process ends,
// however that ends (a crash or a sanitizer's abort included). stop(), and
// the destructor, end it: TERM, a bounded wait, then KILL.
//
// The kernel's kill is tied to the thread that starts the program: make it
// on the thread that runs the test, not on one that ends before it. A
// program that changes its user (a server started as root that drops to
// nobody) loses that tie; only stop() ends it then.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::testing {

struct ChildOptions {
    // Where standard output and error go (appended to).
    std::filesystem::path log = "/dev/null";
    // Standard output to a pipe instead, read through output_fd(); standard
    // error still goes to `log`.
    bool pipe_output = false;
};

class ChildProcess {
public:
    ChildProcess() = default;
    // Starts args[0], a path, with `args`. Throws std::runtime_error naming
    // the program and the cause when it cannot be started.
    ChildProcess(const std::vector<std::string>& args, const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The read end of the output pipe (with pipe_output), else -1.
    int output_fd() const { return output_; }
    void close_output();

    // Started and not yet ended (an ended program is reaped here).
    bool running();
    // Waits up to `limit` for the program to end by itself; whether it has.
    bool wait_for_exit(std::chrono::milliseconds limit);
    // Ends the program: TERM, up to `grace` for it to go, then KILL. Whether
    // it went on TERM (or had ended already).
    bool stop(std::chrono::milliseconds grace = std::chrono::seconds(10));
    // The wait status once it has ended and been reaped, else -1.
    int wait_status() const { return status_; }

private:
    bool reap();

    pid_t pid_ = -1;
    int output_ = -1;
    int status_ = -1;
};

}  // namespace korvane::testing
