#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane {

struct SharedAudioState;

// Fills a device buffer of interleaved floats for `channels` device channels
// from the front of the ring at the shared volume: a mono device gets the
// average of left and right, a stereo one left and right, a wider one left,
// right and zeros. Missing ring samples read as 0. While the ring fills up
// to the start level the buffer is silence and the ring is left alone; a
// flowing ring that cannot fill the buffer whole goes back to filling
// (RingFlow). Holds ring_lock for the whole call; never allocates.
void fill_output(std::span<float> out, std::size_t channels, SharedAudioState& shared);

// The 16-bit device conversions of one float sample.
std::int16_t sample_to_i16(float s);
std::uint16_t sample_to_u16(float s);

}  // namespace korvane
