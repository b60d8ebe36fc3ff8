// Bare ADTS audio, the parser apart from the decoder: every header position
// is parsed and checked against the data's bounds, and the frames are walked
// from the first valid header as the ADTS path walks them, building the
// decoder's parameters from it. (A decoder per input made this target run at
// a few hundred inputs a second; the decoding itself is the codec library's.)
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/hls/adts.h"
#include "engine/hls/hls_segment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    // What the HLS loop tells of bare audio segments by their first bytes.
    if (korvane::id3_tags_length(bytes) > size)
        __builtin_trap();
    (void)korvane::packed_audio_kind(bytes);
    (void)korvane::starts_with_mp4_box(bytes);
    std::size_t first = size;
    for (std::size_t i = 0; i <= size; ++i) {
        const korvane::AdtsHeader h = korvane::parse_adts_header(bytes, i);
        // A frame cut by the end is never a whole one.
        if (korvane::adts_frame_cut(bytes, i) && h.found)
            __builtin_trap();
        if (!h.found)
            continue;
        if (i + h.frame_length > size || h.header_length > h.frame_length || h.sample_rate == 0 ||
            h.sampling_index > 12 || h.channel_config > 7)
            __builtin_trap();
        if (first == size)
            first = i;
    }
    if (first == size)
        return 0;
    const korvane::AdtsHeader head = korvane::parse_adts_header(bytes, first);
    const auto config = korvane::audio_specific_config(head);
    if ((config[0] >> 3) != head.object_type % 32 || (config[1] & 0x07) != 0)
        __builtin_trap();
    (void)korvane::adts_channel_mask(head.channel_config);
    for (std::size_t i = first; i + 7 <= size;) {
        const korvane::AdtsHeader h = korvane::parse_adts_header(bytes, i);
        if (!h.found)
            break;
        i += h.frame_length;  // at least the header's length, so the walk ends
    }
    return 0;
}
