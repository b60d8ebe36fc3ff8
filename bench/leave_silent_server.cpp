// How long the audio worker takes to leave a server that never answers: a
// play request waits for the response header of a silent server (one that
// takes the connection and sends nothing) when the next request is made; the
// figure is the time from that request until its own connection arrives at a
// second silent server. Measured with the command channel waking the
// transfer (as the program runs) and without (the transfer then notices the
// command at its next look, as it did before the wake existed).
//
//   bench_leave_silent_server [TRIES]     default 40

#include "engine/audio_worker.h"
#include "engine/shared_audio_state.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A listening socket on 127.0.0.1 that takes connections and never answers.
class SilentServer {
public:
    SilentServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 64);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer()
    {
        for (int c : held_)
            ::close(c);
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/silent"; }

    // Waits up to `limit` for the next connection and returns when it came.
    std::optional<Clock::time_point> next_connection(std::chrono::milliseconds limit)
    {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0)
            return std::nullopt;
        const auto at = Clock::now();
        held_.push_back(::accept(fd_, nullptr, nullptr));
        return at;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> held_;
};

std::vector<double> measure(bool wake, int tries)
{
    auto shared = std::make_shared<korvane::SharedAudioState>();
    auto commands = std::make_shared<korvane::AudioCommandChannel>();
    std::thread worker([&] {
        korvane::HttpStreamPlayer player(korvane::HttpClientSettings{});
        if (wake)
            commands->set_notifier(player.waker());
        korvane::run_audio_worker(*commands, *shared, player);
        commands->set_notifier({});
    });
    SilentServer first;
    SilentServer second;
    std::mt19937 random(17);
    std::vector<double> ms;
    for (int i = 0; i < tries; ++i) {
        commands->send(korvane::PlayRequest{first.url(), shared->begin_play()});
        if (!first.next_connection(5000ms)) {
            std::fprintf(stderr, "the first request never connected\n");
            break;
        }
        // Somewhere into the transfer's wait.
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + random() % 50000));
        const auto asked = Clock::now();
        commands->send(korvane::PlayRequest{second.url(), shared->begin_play()});
        const auto arrived = second.next_connection(5000ms);
        if (!arrived) {
            std::fprintf(stderr, "the second request never connected\n");
            break;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(*arrived - asked).count());
    }
    commands->send(korvane::ShutdownRequest{});
    shared->begin_stop();
    worker.join();
    return ms;
}

void print(const char* what, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
    std::printf("%-28s tries=%zu median=%.2f ms p90=%.2f ms max=%.2f ms min=%.2f ms\n", what, ms.size(), at(0.5),
                at(0.9), ms.back(), ms.front());
}

}  // namespace

int main(int argc, char** argv)
{
    const int tries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    print("woken by the command:", measure(true, tries));
    print("without the wake:", measure(false, tries));
    return 0;
}
