#include "engine/engine_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace audio_test {

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit,
                std::chrono::milliseconds interval)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(interval);
    }
    return true;
}

StreamServer::StreamServer()
{
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::string python = KORVANE_PYTHON3;
    std::string script = KORVANE_STREAM_SERVER;
    std::string root_flag = "--root";
    std::string root = KORVANE_TONES_DIR;
    char* argv[] = {python.data(), script.data(), root_flag.data(), root.data(), nullptr};
    const int spawned = ::posix_spawn(&pid_, python.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start the stream server");
    }
    // First line: "PORT <n>", within ten seconds.
    std::string line;
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buf[64];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (std::sscanf(line.c_str(), "PORT %d", &port_) != 1) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw std::runtime_error("the stream server did not start: " + line);
    }
}

StreamServer::~StreamServer()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string StreamServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

LogFolder::LogFolder()
    : env_("LOCALAPPDATA", dir_.path().string()), log_(dir_.path() / "KORVANE Native" / "korvane.log")
{
    std::filesystem::create_directories(log_.parent_path());
}

std::vector<std::string> LogFolder::lines() const
{
    std::vector<std::string> out;
    std::ifstream in(log_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // "[HH:MM:SS] text"
        out.push_back(line.size() > 11 ? line.substr(11) : line);
    }
    return out;
}

bool LogFolder::has_line(std::string_view text) const
{
    for (const auto& l : lines()) {
        if (l == text)
            return true;
    }
    return false;
}

std::size_t LogFolder::count_starting_with(std::string_view prefix) const
{
    std::size_t n = 0;
    for (const auto& l : lines()) {
        if (l.starts_with(prefix))
            ++n;
    }
    return n;
}

DiskOutput::DiskOutput(std::string file_name)
    : file_(dir_.path() / file_name), driver_("SDL_AUDIODRIVER", "disk"),
      target_("SDL_DISKAUDIOFILE", file_.string())
{
}

std::vector<float> DiskOutput::samples() const
{
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

ToneMeasure measure_tone(const std::vector<float>& stereo, std::size_t channel, std::size_t start,
                         std::size_t frames, double rate)
{
    ToneMeasure m;
    if ((start + frames) * 2 > stereo.size() || frames < 2)
        return m;
    double sum = 0;
    int crossings = 0;
    for (std::size_t i = start; i < start + frames; ++i) {
        const double v = stereo[i * 2 + channel];
        sum += v * v;
        if (i > start && stereo[(i - 1) * 2 + channel] < 0 && v >= 0)
            ++crossings;
    }
    m.amplitude = std::sqrt(sum / static_cast<double>(frames)) * std::sqrt(2.0);
    m.frequency = crossings / (static_cast<double>(frames) / rate);
    return m;
}

std::size_t first_sound_frame(const std::vector<float>& stereo, float level)
{
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        if (std::fabs(stereo[i]) > level || std::fabs(stereo[i + 1]) > level)
            return i / 2;
    }
    return std::string::npos;
}

bool wait_for_worker_exit(const std::weak_ptr<korvane::SharedAudioState>& shared)
{
    const bool gone = wait_until([&] { return shared.expired(); }, 20000ms);
    // The thread may still be on its last instructions after letting go.
    std::this_thread::sleep_for(20ms);
    return gone;
}

std::string run_harness(const std::vector<std::string>& args)
{
    std::string command = "'" + std::string(KORVANE_PLAY_HARNESS) + "'";
    for (const auto& a : args)
        command += " '" + a + "'";
    command += " 2>/dev/null";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr)
        return {};
    std::string out;
    char buf[4096];
    while (const std::size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    ::pclose(p);
    return out;
}

std::string tones_dir()
{
    return KORVANE_TONES_DIR;
}

}  // namespace audio_test
