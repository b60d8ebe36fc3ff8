/*
 * Reads ADTS frame headers from raw bytes and turns them into what an AAC decoder needs.
 * parse_adts_header checks and measures a whole frame, and adts_frame_cut recognises one truncated
 * by the buffer's end. The other two functions map header fields to the two config bytes and a
 * channel mask.
 */
#include "engine/hls/adts.h"

namespace korvane {
namespace {

// Indexed by the header's 4-bit sampling index; for example, index 3 gives 48000. Indexes 13 to 15
// are rejected before lookup.
constexpr std::array<std::uint32_t, 13> kSampleRates = {
    96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350,
};

}  // namespace

AdtsHeader parse_adts_header(std::span<const std::uint8_t> data, std::size_t position)
{
    const std::size_t n = data.size();
    // The check is written as a subtraction so that it cannot overflow when position is near the
    // maximum.
    if (position > n || n - position < 7)
        return {};
    const std::span<const std::uint8_t> h = data.subspan(position, 7);
    if (h[0] != 0xFF || h[1] < 0xF0)
        return {};
    const std::uint32_t sampling_index = (h[2] >> 2) & 0x0F;
    if (sampling_index > 12)
        return {};
    // When the protection-absent bit is clear, a 2-byte CRC follows the header.
    const std::uint32_t header_length = (h[1] & 0x01) ? 7 : 9;
    // The length is a 13-bit field spread over three bytes. With h[3]&3 = 0, h[4] = 0x2E and h[5]
    // = 0xE0, it is 368 | 7 = 375.
    const std::uint32_t frame_length = ((h[3] & 0x03u) << 11) | (static_cast<std::uint32_t>(h[4]) << 3) | (h[5] >> 5);
    if (frame_length < header_length || frame_length > n - position)
        return {};

    AdtsHeader header;
    header.found = true;
    header.frame_length = frame_length;
    header.header_length = header_length;
    header.object_type = (h[2] >> 6) + 1u;
    header.sampling_index = sampling_index;
    header.sample_rate = kSampleRates[sampling_index];
    // The channel configuration straddles bytes: the low bit of h[2] is its bit 2, and the top two
    // bits of h[3] are bits 0 and 1.
    header.channel_config = (h[3] >> 6) | ((h[2] & 0x01u) << 2);
    return header;
}

bool adts_frame_cut(std::span<const std::uint8_t> data, std::size_t position)
{
    if (position >= data.size())
        return false;
    const std::span<const std::uint8_t> h = data.subspan(position);
    // Only the bytes actually present are checked, so a lone trailing 0xFF still counts as a
    // possible frame start.
    if (h[0] != 0xFF || (h.size() > 1 && h[1] < 0xF0) || (h.size() > 2 && ((h[2] >> 2) & 0x0F) > 12))
        return false;
    if (h.size() < 7)
        return true;
    const std::uint32_t header_length = (h[1] & 0x01) ? 7 : 9;
    const std::uint32_t frame_length = ((h[3] & 0x03u) << 11) | (static_cast<std::uint32_t>(h[4]) << 3) | (h[5] >> 5);
    return frame_length >= header_length && frame_length > h.size();
}

std::array<std::uint8_t, 2> audio_specific_config(const AdtsHeader& header)
{
    // For example, AAC LC (2) at 44100 Hz (index 4) in stereo (2) gives 0x1210, which is the bytes
    // 0x12 0x10.
    const std::uint32_t asc = ((header.object_type & 0x1F) << 11) | ((header.sampling_index & 0x0F) << 7)
                              | ((header.channel_config & 0x0F) << 3);
    return {static_cast<std::uint8_t>(asc >> 8), static_cast<std::uint8_t>(asc & 0xFF)};
}

std::optional<std::uint64_t> adts_channel_mask(std::uint32_t channel_config)
{
    switch (channel_config) {
    case 1: return 4;
    case 2: return 3;
    case 3: return 7;
    case 4: return 263;
    case 5: return 55;
    case 6: return 63;
    case 7: return 1807;
    default: return std::nullopt;
    }
}

}  // namespace korvane
