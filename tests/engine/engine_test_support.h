#pragma once

// Helpers of the engine's tests: the local HTTP server, a log folder, SDL's
// disk output, waiting with a bound.

#include "engine/test_server.h"
#include "support/data_folder.h"
#include "support/temp_env.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/playback.h"

namespace korvane {
class HttpClient;
struct SharedAudioState;
}

namespace audio_test {

using namespace std::chrono_literals;

// Polls `done` every `interval` until it holds or `limit` has passed.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 10000ms,
                std::chrono::milliseconds interval = 3ms);

std::string tones_dir();

// The test server serving the tone fixtures.
class StreamServer : public korvane::testing::TestServer {
public:
    StreamServer() : TestServer(tones_dir()) {}
};

// A fresh data folder for the test, named by LOCALAPPDATA, read for its log.
class LogFolder {
public:
    // The texts of the log lines so far, without their time stamps.
    std::vector<std::string> lines() const { return folder_.log_lines(); }
    bool has_line(std::string_view text) const;
    std::size_t count_starting_with(std::string_view prefix) const;

private:
    korvane::testing::DataFolder folder_;
};

// SDL's disk driver writing the device's samples to a file.
class DiskOutput {
public:
    explicit DiskOutput(std::string file_name = "out.raw");
    std::vector<float> samples() const;  // the file read as 32-bit floats
    const std::filesystem::path& path() const { return file_; }

private:
    TempDir dir_;
    std::filesystem::path file_;
    ScopedEnv driver_;
    ScopedEnv target_;
};

// Level and pitch of one channel of interleaved stereo, over `frames` frames
// from `start`.
struct ToneMeasure {
    double amplitude = 0;  // RMS × √2
    double frequency = 0;  // rising zero crossings per second
};
ToneMeasure measure_tone(const std::vector<float>& stereo, std::size_t channel, std::size_t start,
                         std::size_t frames, double rate);
// Index of the first frame whose left or right magnitude exceeds `level`, or
// npos.
std::size_t first_sound_frame(const std::vector<float>& stereo, float level = 0.01F);

// Frames [begin, end) of interleaved stereo.
struct Stretch {
    std::size_t begin = 0;
    std::size_t end = 0;
};
// A starved output (a slow machine) writes runs of exact zeros between
// stretches of sound. The sounding stretches from frame `start` on, past the
// first `skip` sounding frames and `frames` sounding frames long in all (less
// when the output holds less); runs of silence shorter than 16 frames on both
// channels count as sound.
std::vector<Stretch> sounding_stretches(const std::vector<float>& stereo, std::size_t start, std::size_t skip,
                                        std::size_t frames);
std::size_t frame_count(const std::vector<Stretch>& stretches);
// Level and pitch of one channel over the given stretches only, so that gaps
// of silence lower neither, while a tone played too fast or too slow still
// reads at its wrong pitch: the pitch is the whole periods between the first
// and the last rising zero crossing of each stretch over the time they span.
ToneMeasure measure_tone(const std::vector<float>& stereo, std::size_t channel,
                         const std::vector<Stretch>& stretches, double rate);

// Waits (bounded) until the worker thread has let go of the shared state.
bool wait_for_worker_exit(const std::weak_ptr<korvane::SharedAudioState>& shared);

// How play_bounded's playback went.
struct BoundedRun {
    korvane::PlaybackResult result = korvane::QuietEnd{};
    bool ended_by_itself = false;  // before the stop condition or the limit
    bool on_air = false;           // at any time
    std::size_t ring_floats = 0;   // when it ended or was stopped
};

// Plays `url` (play_stream) on a thread of its own until it ends, or until
// `stop_when` holds for the shared state (then the request is superseded, as
// a new play would), or at the latest after `limit`. Nothing drains the ring,
// so a stream that plays on waits on the full ring until then.
BoundedRun play_bounded(const korvane::HttpClient& client, const std::string& url,
                        const std::function<bool(korvane::SharedAudioState&)>& stop_when,
                        std::chrono::milliseconds limit = 30000ms);
bool never(korvane::SharedAudioState&);
bool is_on_air(korvane::SharedAudioState& shared);

// Runs the harness with `args` and returns its standard output; a harness
// still running after `limit` fails the test and is stopped.
std::string run_harness(const std::vector<std::string>& args, std::chrono::milliseconds limit = 90000ms);

// Joins `thread` once `ended` holds (the thread sets what it reads as its
// last step), waiting at most `limit`. A thread still running then is a hang
// of the code under test: the test fails naming `what`, and the program ends
// at once, since the thread still uses the test's objects.
void join_within(std::thread& thread, const std::function<bool()>& ended, std::chrono::milliseconds limit,
                 std::string_view what);

}  // namespace audio_test
