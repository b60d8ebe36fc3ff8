#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace korvane {

// One ADTS frame header as parse_adts_header reads it.
struct AdtsHeader {
    bool found = false;
    std::uint32_t frame_length = 0;    // the whole frame, header included (13-bit field)
    std::uint32_t header_length = 0;   // 7, or 9 with the CRC
    std::uint32_t object_type = 0;     // profile + 1: 1 AAC Main, 2 AAC LC, ...
    std::uint32_t sampling_index = 0;  // 0..12
    std::uint32_t sample_rate = 0;     // Hz, from the sampling index
    std::uint32_t channel_config = 0;  // 0..7
};

// The ADTS header at `position`, or one with `found` false when the bytes
// there are not a valid header or the frame it announces does not fit.
AdtsHeader parse_adts_header(std::span<const std::uint8_t> data, std::size_t position);

// Whether the bytes from `position` to the end of `data` are the start of an
// ADTS frame cut by the end: a valid header whose frame runs past the end, or
// fewer than 7 bytes that begin like a header. The rest of the frame follows
// in the next segment of the stream.
bool adts_frame_cut(std::span<const std::uint8_t> data, std::size_t position);

// The two-byte AudioSpecificConfig for the decoder: 5 bits object type,
// 4 bits sampling index, 4 bits channel configuration, 3 zero bits.
std::array<std::uint8_t, 2> audio_specific_config(const AdtsHeader& header);

// The speaker positions of an AAC channel configuration as a channel mask
// (bit 0 front left ... bit 10 side right); nothing for 0 and unknown values.
std::optional<std::uint64_t> adts_channel_mask(std::uint32_t channel_config);

}  // namespace korvane
