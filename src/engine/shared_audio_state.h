#pragma once

#include "base/playback_status.h"
#include "engine/output/sample_ring.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace korvane {

// Floats reserved for the ring when the state is made (left unwritten, so
// they take no memory until sound fills them).
inline constexpr std::size_t kRingReservedFloats = 96000;
// Output rate assumed until the device's rate is known.
inline constexpr std::uint32_t kDefaultOutputRate = 48000;

// The playback state shared by the UI thread, the audio worker and the output
// device's thread, held through shared_ptr by the player handle, the worker
// and the output callback. No code holds both locks at once, and nothing
// sleeps, blocks or logs while holding either.
struct SharedAudioState {
    SharedAudioState() : ring(kRingReservedFloats) {}

    // The bare cause of the last failed playback of the current generation,
    // and the generation of the play request that failed: a new failure is
    // told from one already seen by that number, even when the texts match.
    std::mutex status_lock;
    std::optional<std::string> status;    // status_lock
    std::uint64_t status_generation = 0;  // status_lock

    // Interleaved stereo floats at output_rate: appended at the back by the
    // resampler, taken from the front by the output callback. Kept at or
    // below 4 seconds of sound by the resampler; the output makes room for
    // those 4 seconds at once when it opens.
    std::mutex ring_lock;
    SampleRing ring;  // ring_lock

    // Incremented by every play and stop request (UI thread only); a playback
    // owns the flags, the failure text and its results only while this still
    // equals the generation of its request.
    std::atomic<std::uint64_t> generation{0};  // atomic
    // Output gain in percent, 0..100.
    std::atomic<std::uint32_t> volume{static_cast<std::uint32_t>(kDefaultVolume)};  // atomic
    // The output device's rate in Hz, set once by start_audio.
    std::atomic<std::uint32_t> output_rate{kDefaultOutputRate};  // atomic
    // Decoded sound is flowing for the current request.
    std::atomic<bool> on_air{false};  // atomic
    // A play request is under way and no sound has arrived yet.
    std::atomic<bool> tuning{false};  // atomic
};

}  // namespace korvane
