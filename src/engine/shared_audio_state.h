#pragma once

#include "base/playback_status.h"
#include "engine/output/sample_ring.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace korvane {

// Floats reserved for the ring when the state is made (left unwritten, so
// they take no memory until sound fills them).
inline constexpr std::size_t kRingReservedFloats = 96000;
// Output rate assumed until the device's rate is known.
inline constexpr std::uint32_t kDefaultOutputRate = 48000;

// How the output takes the ring's sound (under ring_lock, with the ring).
enum class RingFlow {
    // The output plays whatever the ring holds, then silence: nothing plays,
    // or a stream has ended and the rest of its sound is played out.
    Free,
    // A stream plays but its sound has not started yet, or the ring ran dry:
    // the output holds silence, taking nothing, until the ring holds the
    // start level (start_level), so that sound which arrives just in time
    // does not play as a stutter.
    Filling,
    // The output plays from the ring; a device buffer that the ring cannot
    // fill whole sends it back to Filling.
    Flowing,
};

// The playback state shared by the UI thread, the audio worker and the output
// device's thread, held through shared_ptr by the player handle, the worker
// and the output callback. No code holds both locks at once, and nothing
// sleeps, blocks or logs while holding either.
struct SharedAudioState {
    SharedAudioState() : ring(kRingReservedFloats) {}

    // What a play request does to the state (request_play without its log
    // line and command): under status_lock, supersedes what plays, clears
    // the failure text and shows tuning; then empties the ring, whose sound
    // waits for the start level. Returns the request's generation.
    std::uint64_t begin_play();
    // What a stop request does to the state: under status_lock, supersedes
    // what plays and clears both flags (the failure text stays, but belongs
    // to no request from then on); then empties the ring, which holds no
    // sound back any more. Returns the request's generation.
    std::uint64_t begin_stop();
    // The worker's report of how the playback of `request` ended (a failure
    // text, or none for a quiet end): clears both flags and stores the text,
    // all under status_lock and only while `request` is still the current
    // generation. Returns whether it did (and so whether to log the end).
    bool publish_end(std::uint64_t request, const std::optional<std::string>& failure);
    // on_air true and tuning false, under status_lock and only while
    // `request` is still the current generation.
    void publish_on_air(std::uint64_t request);
    // The status as the poll reads it, one snapshot under status_lock: the
    // current request, its state, and the failure text only while it
    // belongs to that request.
    PlaybackStatus read_status();

    // The bare cause of the last failed playback, and the generation of the
    // play request that failed: a new failure is told from one already seen
    // by that number, even when the texts match. status_lock also covers
    // every change of `generation` and each write of `on_air` and `tuning`
    // that depends on it (the requests and the playbacks' publications), so
    // that a playback's check of its generation and its writes are one step
    // that no request can come between.
    std::mutex status_lock;
    std::optional<std::string> status;    // status_lock
    std::uint64_t status_generation = 0;  // status_lock

    // Interleaved stereo floats at output_rate: appended at the back by the
    // resampler, taken from the front by the output callback. Kept at or
    // below 4 seconds of sound by the resampler; the output makes room for
    // those 4 seconds at once when it opens.
    std::mutex ring_lock;
    SampleRing ring;  // ring_lock
    // Set to Filling by a play request, to Free by a stop and by a playback
    // whose stream has ended (Playback::play_out), to Flowing by the
    // resampler when the ring reaches the start level, and back to Filling
    // by the output when the ring runs dry.
    RingFlow ring_flow = RingFlow::Free;  // ring_lock

    // Incremented by every play and stop request (UI thread only, under
    // status_lock, before the ring is emptied); a playback owns the flags,
    // the failure text, the ring and its results only while this still
    // equals the generation of its request. Read without a lock anywhere.
    std::atomic<std::uint64_t> generation{0};  // atomic; written under status_lock
    // Output gain in percent, 0..100.
    std::atomic<std::uint32_t> volume{static_cast<std::uint32_t>(kDefaultVolume)};  // atomic
    // The output device's rate in Hz, set once by start_audio.
    std::atomic<std::uint32_t> output_rate{kDefaultOutputRate};  // atomic
    // The current request's sound has started: the ring reached the start
    // level, or the stream ended with less.
    std::atomic<bool> on_air{false};  // atomic; written under status_lock
    // A play request is under way and no sound has arrived yet.
    std::atomic<bool> tuning{false};  // atomic; written under status_lock
    // Set once, by the UI thread, when the output device has been found
    // stopped for good: from then on the output callback writes silence and
    // leaves the ring alone. A playback then waits on the full ring (or for
    // its rest to play out) until the next request, a waiting command or the
    // shutdown, rather than decode at network speed for nobody.
    std::atomic<bool> output_ended{false};  // atomic

    // For tests only (none in the program): called on the worker thread when
    // a playback is about to show its request on air (before publish_on_air
    // takes the lock), with its generation, so that a test can make a
    // request at that very moment. Set before the worker starts.
    std::function<void(std::uint64_t)> before_on_air;
};

}  // namespace korvane
