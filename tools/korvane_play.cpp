// korvane_play URL [--seconds S] [--after-on-air A] [--volume V]
//                  [--read-timeout-ms MS] [--stop-after-on-air] [--quiet]
//                  [--idle-before S] [--plays N]
//
// Plays URL through the real engine (start_audio, request_play, the status
// poll) for S seconds (default 5), or for A seconds from the moment it is on
// air and sounding when that ends sooner, or until the playback has failed or
// ended (a failure text), and prints, each on its own line:
//   flags <ms> tuning=<0|1> on_air=<0|1>   every change the poll saw
//   first_sound_ms=<ms>                    request_play to the first sound of
//                                          this request in the ring
//   steps <name>=<ms> ...                  request_play to each step this
//                                          request reached on the way there
//                                          (fractional ms)
//   status=<text>                          the failure text at the end, if any
//   saw_tuning=<0|1> saw_on_air=<0|1>
//   clock main=<ms> audio=<ms> request=<ms>   the monotonic clock (the one a
//                                          parent process reads too) when
//                                          main began, when start_audio had
//                                          returned and at the first request
//   log: <line>                            the engine's log lines of this run
// --idle-before waits S seconds between start_audio and the first request, as
// the program does between start-up and its first play (default 0): the
// worker has then built its HTTP client and waits for the request.
// --plays plays the URL N times (default 1): each later one starts after a
// stop and the same idle wait, and is timed from its own request (sound the
// stopped stream still leaves in the ring is not its). The poll lines, the
// first sound and the steps are printed for each play, the rest once at the
// end.
// With SDL_AUDIODRIVER=disk the output goes to SDL_DISKAUDIOFILE. The log
// folder is $LOCALAPPDATA/KORVANE Native; without LOCALAPPDATA a temporary
// one is used and removed.
#include "engine/player.h"
#include "engine/start_steps.h"

#include "base/log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string url;
    double seconds = 5.0;
    std::optional<double> after_on_air;
    int volume = 70;
    std::optional<long> read_timeout_ms;
    bool stop_after_on_air = false;
    bool quiet = false;
    double idle_before = 0.0;
    int plays = 1;
};

int usage()
{
    std::cerr << "usage: korvane_play URL [--seconds S] [--after-on-air A] [--volume V] [--read-timeout-ms MS]"
                 " [--stop-after-on-air] [--quiet] [--idle-before S] [--plays N]\n";
    return 2;
}

std::optional<Options> parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--seconds" && has_value)
            o.seconds = std::atof(argv[++i]);
        else if (a == "--after-on-air" && has_value)
            o.after_on_air = std::atof(argv[++i]);
        else if (a == "--volume" && has_value)
            o.volume = std::atoi(argv[++i]);
        else if (a == "--read-timeout-ms" && has_value)
            o.read_timeout_ms = std::atol(argv[++i]);
        else if (a == "--idle-before" && has_value)
            o.idle_before = std::atof(argv[++i]);
        else if (a == "--plays" && has_value)
            o.plays = std::atoi(argv[++i]);
        else if (a == "--stop-after-on-air")
            o.stop_after_on_air = true;
        else if (a == "--quiet")
            o.quiet = true;
        else if (!a.starts_with("--") && o.url.empty())
            o.url = a;
        else
            return std::nullopt;
    }
    if (o.url.empty() || o.plays < 1)
        return std::nullopt;
    return o;
}

long ms_since(Clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// When the newest play request reached each step to its first sound; the
// steps of an older request are not kept.
class StepTimes final : public korvane::StartObserver {
public:
    void reached(std::uint64_t request, korvane::StartStep step) override
    {
        const auto now = Clock::now();
        std::lock_guard lock(lock_);
        if (step == korvane::StartStep::Requested) {
            request_ = request;
            at_.fill(std::nullopt);
        } else if (request != request_) {
            return;
        }
        at_[static_cast<std::size_t>(step)] = now;
    }

    // Time from the request to `step`, once that is reached.
    std::optional<std::chrono::microseconds> since_request(korvane::StartStep step) const
    {
        std::lock_guard lock(lock_);
        const auto& start = at_[static_cast<std::size_t>(korvane::StartStep::Requested)];
        const auto& at = at_[static_cast<std::size_t>(step)];
        if (!start || !at)
            return std::nullopt;
        return std::chrono::duration_cast<std::chrono::microseconds>(*at - *start);
    }

private:
    mutable std::mutex lock_;
    std::uint64_t request_ = 0;                                              // lock_
    std::array<std::optional<Clock::time_point>, korvane::kStartStepCount> at_;  // lock_
};

// "steps", then name=<ms> for each step the newest request has reached.
void print_steps(const StepTimes& times)
{
    std::cout << "steps";
    for (std::size_t i = 0; i < korvane::kStartStepCount; ++i) {
        if (const auto at = times.since_request(static_cast<korvane::StartStep>(i))) {
            char ms[32];
            std::snprintf(ms, sizeof ms, "%.2f", static_cast<double>(at->count()) / 1000.0);
            std::cout << ' ' << korvane::kStartStepNames[i] << '=' << ms;
        }
    }
    std::cout << "\n";
}

double clock_ms(Clock::time_point at)
{
    return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const auto main_at = Clock::now();
    const auto options = parse(argc, argv);
    if (!options)
        return usage();

    std::optional<std::filesystem::path> temp_root;
#ifdef _WIN32
    // Windows always sets it: the log goes to the user's own folder.
    if (std::getenv("LOCALAPPDATA") == nullptr) {
        std::cerr << "LOCALAPPDATA is not set\n";
        return 1;
    }
#else
    if (std::getenv("LOCALAPPDATA") == nullptr) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "korvane-play-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr)
            return 1;
        temp_root = tmpl;
        ::setenv("LOCALAPPDATA", tmpl.c_str(), 1);
    }
#endif
    const auto log_path = korvane::log_file_path();
    std::error_code ec;
    std::filesystem::create_directories(log_path.parent_path(), ec);
    const auto log_start = std::filesystem::exists(log_path) ? std::filesystem::file_size(log_path) : 0;

    korvane::AudioOptions audio;
    auto steps = std::make_shared<StepTimes>();
    audio.steps = steps;
    if (options->read_timeout_ms)
        audio.http.read_timeout = std::chrono::milliseconds(*options->read_timeout_ms);

    bool saw_tuning = false;
    bool saw_on_air = false;
    std::optional<std::string> final_status;
    Clock::time_point audio_at;
    std::optional<Clock::time_point> first_request_at;
    {
        korvane::PlayerHandle player = korvane::start_audio(audio);
        audio_at = Clock::now();
        std::cout << "audio=" << (player.has_audio() ? 1 : 0) << "\n";
        korvane::set_output_volume(player, options->volume);
        std::this_thread::sleep_for(std::chrono::duration<double>(options->idle_before));
        for (int play = 0; play < options->plays && player.has_audio(); ++play) {
            if (play > 0) {
                korvane::request_stop(player);
                std::this_thread::sleep_for(std::chrono::duration<double>(options->idle_before));
            }
            std::optional<long> first_sound_ms;
            const auto start = Clock::now();
            if (!first_request_at)
                first_request_at = start;
            korvane::request_play(player, options->url);
            auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options->seconds));
            bool end_moved = false;
            bool tuning = false;
            bool on_air = false;
            bool first = true;
            while (Clock::now() < end) {
                if (!first_sound_ms) {
                    if (const auto at = steps->since_request(korvane::StartStep::FirstSound))
                        first_sound_ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(*at).count());
                }
                const auto status = korvane::read_audio_status(player);
                const bool now_tuning = status.state == korvane::PlaybackState::Tuning;
                const bool now_on_air = status.state == korvane::PlaybackState::OnAir;
                if (first || now_tuning != tuning || now_on_air != on_air) {
                    tuning = now_tuning;
                    on_air = now_on_air;
                    first = false;
                    std::cout << "flags " << ms_since(start) << " tuning=" << tuning << " on_air=" << on_air
                              << "\n";
                }
                saw_tuning = saw_tuning || tuning;
                saw_on_air = saw_on_air || on_air;
                final_status = status.state == korvane::PlaybackState::Failed
                                   ? std::optional<std::string>(status.failure)
                                   : std::nullopt;
                if (final_status)
                    break;  // ended: the engine tells that once its sound has played
                if (options->stop_after_on_air && on_air && first_sound_ms)
                    break;
                if (options->after_on_air && on_air && first_sound_ms && !end_moved) {
                    end = std::min(end, Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(*options->after_on_air)));
                    end_moved = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(first_sound_ms ? 20 : 1));
            }
            if (first_sound_ms)
                std::cout << "first_sound_ms=" << *first_sound_ms << "\n";
            print_steps(*steps);
        }
        korvane::request_stop(player);
    }

    if (final_status)
        std::cout << "status=" << *final_status << "\n";
    std::cout << "saw_tuning=" << saw_tuning << " saw_on_air=" << saw_on_air << "\n";
    char clocks[128];
    std::snprintf(clocks, sizeof clocks, "clock main=%.3f audio=%.3f request=%.3f\n", clock_ms(main_at),
                  clock_ms(audio_at), first_request_at ? clock_ms(*first_request_at) : 0.0);
    std::cout << clocks;
    if (!options->quiet) {
        std::ifstream log(log_path, std::ios::binary);
        log.seekg(static_cast<std::streamoff>(log_start));
        std::string line;
        while (std::getline(log, line))
            std::cout << "log: " << line << "\n";
    }
    std::cout.flush();
    if (temp_root) {
        // The worker is not waited for; give it a moment to let go of the log.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::filesystem::remove_all(*temp_root, ec);
    }
    return 0;
}
