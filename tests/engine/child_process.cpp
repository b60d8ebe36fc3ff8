#include "engine/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

namespace korvane::testing {
namespace {

using Clock = std::chrono::steady_clock;

// What is left for the program once KILL has been sent; it cannot refuse
// it, so only a kernel that is stuck itself takes longer.
constexpr auto kAfterKill = std::chrono::seconds(5);
// close_range's flag (Linux 5.11), spelled out for older headers.
constexpr unsigned kCloseRangeCloexec = 1U << 2;

// Marks every descriptor from 3 up close-on-exec, so that the program gets
// none of the test's (ctest's pipes among them) while the error pipe below
// still works until the exec. Only async-signal-safe calls: this runs
// between fork and exec.
void mark_close_on_exec_from_3()
{
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3U, ~0U, kCloseRangeCloexec) == 0)
        return;
#endif
    rlimit limit{};
    int top = 65536;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < 65536)
        top = static_cast<int>(limit.rlim_cur);
    for (int fd = 3; fd < top; ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// In the child, between fork and exec: reports errno on `error_fd` and ends.
[[noreturn]] void fail_in_child(int error_fd)
{
    const int e = errno;
    [[maybe_unused]] const ssize_t n = ::write(error_fd, &e, sizeof e);
    ::_exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, const ChildOptions& options)
{
    if (args.empty())
        throw std::runtime_error("no program to start");
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string log = options.log.string();

    int error_pipe[2];
    if (::pipe2(error_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("could not start " + args[0] + ": pipe: " + std::strerror(errno));
    int out_pipe[2] = {-1, -1};
    if (options.pipe_output && ::pipe2(out_pipe, O_CLOEXEC) != 0) {
        const int e = errno;
        ::close(error_pipe[0]);
        ::close(error_pipe[1]);
        throw std::runtime_error("could not start " + args[0] + ": pipe: " + std::strerror(e));
    }

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The test's signal mask and ignored signals would carry over into
        // the program: TERM must end it, and a closed pipe too.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int sig : {SIGTERM, SIGINT, SIGPIPE, SIGHUP, SIGCHLD})
            ::signal(sig, SIG_DFL);
        // Killed with the test; and at once when the test is already gone.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in < 0 || out < 0)
            fail_in_child(error_pipe[1]);
        if (::dup2(in, STDIN_FILENO) < 0 || ::dup2(options.pipe_output ? out_pipe[1] : out, STDOUT_FILENO) < 0
            || ::dup2(out, STDERR_FILENO) < 0)
            fail_in_child(error_pipe[1]);
        mark_close_on_exec_from_3();
        ::execv(argv[0], argv.data());
        fail_in_child(error_pipe[1]);
    }
    const int fork_errno = errno;
    ::close(error_pipe[1]);
    if (out_pipe[1] >= 0)
        ::close(out_pipe[1]);
    if (pid < 0) {
        ::close(error_pipe[0]);
        if (out_pipe[0] >= 0)
            ::close(out_pipe[0]);
        throw std::runtime_error("could not start " + args[0] + ": fork: " + std::strerror(fork_errno));
    }
    pid_ = pid;
    output_ = out_pipe[0];

    // The exec closes the error pipe: nothing to read means it started.
    int child_errno = 0;
    ssize_t got = 0;
    do {
        got = ::read(error_pipe[0], &child_errno, sizeof child_errno);
    } while (got < 0 && errno == EINTR);
    ::close(error_pipe[0]);
    if (got > 0) {
        wait_for_exit(std::chrono::seconds(5));
        close_output();
        pid_ = -1;
        throw std::runtime_error("could not start " + args[0] + ": " + std::strerror(child_errno));
    }
}

ChildProcess::~ChildProcess()
{
    stop();
    close_output();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), output_(std::exchange(other.output_, -1)),
      status_(std::exchange(other.status_, -1))
{
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        stop();
        close_output();
        pid_ = std::exchange(other.pid_, -1);
        output_ = std::exchange(other.output_, -1);
        status_ = std::exchange(other.status_, -1);
    }
    return *this;
}

void ChildProcess::close_output()
{
    if (output_ >= 0) {
        ::close(output_);
        output_ = -1;
    }
}

bool ChildProcess::reap()
{
    if (pid_ <= 0)
        return true;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_ || (r < 0 && errno == ECHILD)) {
        status_ = r == pid_ ? status : -1;
        pid_ = -1;
        return true;
    }
    return false;
}

bool ChildProcess::running()
{
    return !reap();
}

bool ChildProcess::wait_for_exit(std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (!reap()) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool ChildProcess::stop(std::chrono::milliseconds grace)
{
    if (reap())
        return true;
    const pid_t pid = pid_;
    ::kill(pid, SIGTERM);
    if (wait_for_exit(grace))
        return true;
    std::fprintf(stderr, "process %d did not end within %lld ms of TERM: killing it\n", static_cast<int>(pid),
                 static_cast<long long>(grace.count()));
    ::kill(pid, SIGKILL);
    if (!wait_for_exit(std::chrono::duration_cast<std::chrono::milliseconds>(kAfterKill))) {
        std::fprintf(stderr, "process %d still there %lld s after KILL: left behind\n", static_cast<int>(pid),
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kAfterKill).count()));
        pid_ = -1;
    }
    return false;
}

}  // namespace korvane::testing
