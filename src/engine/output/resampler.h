#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace korvane {

struct SharedAudioState;

// The linear interpolator's memory between two decoded buffers of one
// playback, so that buffer seams do not click. Zeroed when a playback starts.
struct ResamplerState {
    // Position of the next output frame in input frames of the current
    // buffer; down to -1 after a seam (then it lies between `last` and the
    // buffer's first frame).
    double pos = 0.0;
    // The last stereo frame of the previous buffer.
    std::array<float, 2> last{0.0F, 0.0F};
    // False until the first buffer has been seen.
    bool primed = false;
};

// The stereo pair of input frame i: a mono sample twice, else the first two
// channels (further channels are dropped, never mixed in).
std::array<float, 2> stereo_frame_at(std::span<const float> samples, std::size_t channels,
                                     std::size_t i);

// Floats the ring may hold at `output_rate`: 4 seconds of stereo, with rates
// of 8000 or less counted as 8000.
std::size_t ring_limit(std::uint32_t output_rate);

// Floats of sound the ring must hold before a new request's sound starts,
// and again after it ran dry while the stream plays (RingFlow::Filling):
// kStartLevelMs of stereo at `output_rate`, counted as ring_limit counts it.
std::size_t start_level(std::uint32_t output_rate);
// Long enough to ride over the gaps of a server that sends in real time,
// short enough that first sound is no later than a listener's other players
// (bench/start_level_bench.py, loopback MP3 at exactly its rate: without a
// level 1-2 silences of 33-58 ms in the first 20 s; 250 ms, 500 ms and 1 s
// none, first sound 440, 690 and 1220 ms after process start beside mpv's
// 830 ms; half a second leaves room for a real link's jitter. A server's
// burst fills it at once: first sound as without a level.)
inline constexpr int kStartLevelMs = 500;

// Whose sound is appended: a playback's generation, whose frames go into the
// ring only while the shared generation still equals it (tested under
// ring_lock with each append, so that nothing of a superseded request gets in
// once the request has emptied the ring), and what besides a moved generation
// ends a wait on the full ring: `keep_waiting`, asked before each nap (a
// playback's: no command waiting, the channel open); none asks nothing. An
// output that has ended for good ends no wait: the playback waits for the
// next request.
struct RingTurn {
    std::uint64_t generation = 0;
    std::function<bool()> keep_waiting;
};

// Turns one decoded buffer (interleaved, any channel count and rate; rate 0
// reads as 44100) into stereo at the output rate and appends it to the ring.
// Waits while the ring is at its limit (10 ms naps, 60 ms after the 400th
// within one output frame). An append that brings a filling ring to the
// start level lets its sound flow (RingFlow::Flowing). Returns true once
// every output frame of the buffer has been appended; false, dropping the
// rest of the buffer, as soon as the generation is no longer the turn's, or
// the ring is full and `keep_waiting` says no. The state moves past the whole
// buffer either way.
bool resample_into_ring(ResamplerState& state, std::span<const float> samples, std::size_t channels,
                        std::uint32_t rate, SharedAudioState& shared, const RingTurn& turn = {});

}  // namespace korvane
