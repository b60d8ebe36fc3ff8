/*
 * Helpers for the engine tests: polling waits, a bounded run of play_stream on its own thread,
 * queries on logged lines, reading what SDL's disk driver wrote, and measuring a tone's level and
 * pitch in interleaved stereo floats. Output is split into sounding stretches at long runs of
 * digital silence, so the tone measures ignore the gaps a starved output leaves. run_harness
 * drives the play harness as a child process and collects its output. join_within ends the whole
 * program rather than leave a thread running on a test's stack.
 */
#include "engine/engine_test_support.h"

#include "engine/audio_worker.h"
#include "engine/shared_audio_state.h"

#include "engine/child_process.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace audio_test {

// Checks done every interval until it holds or the limit passes; at the deadline it asks once
// more, so a condition that turned true during the last sleep still counts.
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

// Runs one playback of url against a private shared state and polls every 10 ms until it ends,
// stop_when says so, or the limit passes. Then it supersedes the playback and joins it, so the
// returned run never outlives its thread.
BoundedRun play_bounded(const korvane::HttpClient& client, const std::string& url,
                        const std::function<bool(korvane::SharedAudioState&)>& stop_when,
                        std::chrono::milliseconds limit)
{
    korvane::SharedAudioState shared;
    korvane::AudioCommandChannel commands;
    // Generation 1 matches the Playback's own 1, so the playback counts as the current request
    // until the generation changes below.
    shared.generation = 1;
    shared.tuning = true;
    korvane::Playback playback(shared, commands, 1);
    BoundedRun r;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        r.result = korvane::play_stream(client, playback, url);
        done = true;
    });
    wait_until(
        [&] {
            // Any true reading of on_air, at a poll or after the join, counts as having gone on
            // air.
            r.on_air = r.on_air || shared.on_air.load();
            return done.load() || stop_when(shared);
        },
        limit, 10ms);
    // Taken before the generation changes, so it separates an end of the stream's own from the one
    // forced below.
    r.ended_by_itself = done.load();
    {
        std::lock_guard lock(shared.ring_lock);
        r.ring_floats = shared.ring.size();
    }
    shared.generation = 2;  // superseded: the playback ends at its next check
    {
        std::lock_guard lock(shared.ring_lock);
        shared.ring.clear();  // and leaves a wait on the full ring
    }
    join_within(worker, [&] { return done.load(); }, 30000ms, "the superseded playback of " + url);
    r.on_air = r.on_air || shared.on_air.load();
    return r;
}

bool never(korvane::SharedAudioState&)
{
    return false;
}

bool is_on_air(korvane::SharedAudioState& shared)
{
    return shared.on_air.load();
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

// The output file lies in this object's own folder. driver_ and target_ are built with SDL's
// disk-driver name and that file as SDL_DISKAUDIOFILE.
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
    // A partly written trailing float is dropped: six bytes read as one float.
    std::vector<float> out(bytes.size() / sizeof(float));
    // The output may not have written anything yet: an empty vector has no
    // data to copy into.
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

// Amplitude is the RMS times √2, the peak of a sine. Frequency is rising zero crossings per
// second: a 1000 Hz tone over 24000 frames at 48000 gives about 500 crossings in 0.5 s.
ToneMeasure measure_tone(const std::vector<float>& stereo, std::size_t channel, std::size_t start,
                         std::size_t frames, double rate)
{
    ToneMeasure m;
    // Frames are interleaved pairs, so the range needs (start + frames) * 2 floats.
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

// Returns the first frame where either channel exceeds level, or npos when none does; an odd
// trailing float is not looked at.
std::size_t first_sound_frame(const std::vector<float>& stereo, float level)
{
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        if (std::fabs(stereo[i]) > level || std::fabs(stereo[i + 1]) > level)
            return i / 2;
    }
    return std::string::npos;
}

// Walks from start and splits at runs of at least 16 all-zero frames. Past the first skip frames
// of sound, it keeps at most frames frames. With 4800 silent frames, then stretches of 3000
// separated by 2000 zeros and skip 3000, the first stretch is all skipped. Taking then begins at
// 9800, and eight stretches make 24000.
std::vector<Stretch> sounding_stretches(const std::vector<float>& stereo, std::size_t start, std::size_t skip,
                                        std::size_t frames)
{
    constexpr std::size_t kSilentRun = 16;
    const std::size_t total = stereo.size() / 2;
    std::vector<Stretch> out;
    std::size_t taken = 0;
    // Appends the sound in [begin, end) once `skip` frames of sound are past.
    const auto add = [&](std::size_t begin, std::size_t end) {
        // skip is used up across calls, so it may swallow whole stretches before any are kept.
        const std::size_t skipped = std::min(skip, end - begin);
        skip -= skipped;
        begin += skipped;
        end = std::min(end, begin + (frames - taken));
        if (end > begin) {
            out.push_back({begin, end});
            taken += end - begin;
        }
    };
    std::size_t begin = start;  // of the sound since the last long silence
    std::size_t zeros = 0;      // frames of silence just before i
    for (std::size_t i = start; i < total && taken < frames; ++i) {
        if (stereo[i * 2] == 0.0F && stereo[i * 2 + 1] == 0.0F) {
            ++zeros;
            continue;
        }
        // Shorter zero runs, such as a sine sampled at exactly zero or a small gap, stay inside
        // the current stretch.
        if (zeros >= kSilentRun) {
            add(begin, i - zeros);
            begin = i;
        }
        zeros = 0;
    }
    if (taken < frames)
        add(begin, total - (zeros >= kSilentRun ? zeros : 0));
    return out;
}

std::size_t frame_count(const std::vector<Stretch>& stretches)
{
    std::size_t n = 0;
    for (const Stretch& s : stretches)
        n += s.end - s.begin;
    return n;
}

// The level is taken over every frame, but the pitch only from crossing-to-crossing spans inside
// each stretch, so the gaps between stretches add no time. A stretch with fewer than two crossings
// adds to the level only.
ToneMeasure measure_tone(const std::vector<float>& stereo, std::size_t channel,
                         const std::vector<Stretch>& stretches, double rate)
{
    ToneMeasure m;
    double sum = 0;
    std::size_t frames = 0;
    std::size_t periods = 0;
    std::size_t period_frames = 0;
    for (const Stretch& s : stretches) {
        std::size_t first = 0;
        std::size_t last = 0;
        std::size_t crossings = 0;
        for (std::size_t i = s.begin; i < s.end; ++i) {
            const double v = stereo[i * 2 + channel];
            sum += v * v;
            if (i > s.begin && stereo[(i - 1) * 2 + channel] < 0 && v >= 0) {
                if (crossings++ == 0)
                    first = i;
                last = i;
            }
        }
        frames += s.end - s.begin;
        if (crossings >= 2) {
            periods += crossings - 1;
            period_frames += last - first;
        }
    }
    if (frames > 0)
        m.amplitude = std::sqrt(sum / static_cast<double>(frames)) * std::sqrt(2.0);
    if (period_frames > 0)
        m.frequency = static_cast<double>(periods) / (static_cast<double>(period_frames) / rate);
    return m;
}

bool wait_for_worker_exit(const std::weak_ptr<korvane::SharedAudioState>& shared)
{
    // Expiry means every owner of the shared state, the worker included, has let go of it.
    const bool gone = wait_until([&] { return shared.expired(); }, 20000ms);
    // The thread may still be on its last instructions after letting go.
    std::this_thread::sleep_for(20ms);
    return gone;
}

// Reads the harness's output in poll slices of at most 200 ms until end of file or the limit. It
// then allows five seconds for the exit; otherwise it records a failure and stops the child. The
// output read so far is returned either way.
std::string run_harness(const std::vector<std::string>& args, std::chrono::milliseconds limit)
{
    std::vector<std::string> argv = {KORVANE_PLAY_HARNESS};
    argv.insert(argv.end(), args.begin(), args.end());
    korvane::testing::ChildOptions options;
    options.pipe_output = true;
    korvane::testing::ChildProcess harness(argv, options);
    std::string out;
    const auto end = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{harness.output_fd(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 200))) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::read(harness.output_fd(), buf, sizeof buf);
        if (n > 0)
            out.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            ended = true;
    }
    if (!ended || !harness.wait_for_exit(5000ms)) {
        ADD_FAILURE() << "korvane_play did not end within " << limit.count() << " ms; stopped it. Its output:\n"
                      << out;
        harness.stop();
    }
    return out;
}

void join_within(std::thread& thread, const std::function<bool()>& ended, std::chrono::milliseconds limit,
                 std::string_view what)
{
    // Polls every 5 ms, and joins only once ended reports true.
    if (!wait_until(ended, limit, 5ms)) {
        // The thread's stack holds the test's objects: it can be neither
        // left running nor waited for.
        ADD_FAILURE() << what << " did not end within " << limit.count() << " ms: ending the test program";
        std::fflush(stdout);
        std::fflush(stderr);
        std::abort();
    }
    thread.join();
}

std::string tones_dir()
{
    return KORVANE_TONES_DIR;
}

}  // namespace audio_test
