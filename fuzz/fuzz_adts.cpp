// Bare ADTS audio: every header position is parsed and checked against the
// data's bounds, then the whole input is decoded on the ADTS path.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/hls/adts.h"
#include "engine/hls/adts_decode.h"
#include "fuzz_sinks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    korvane::quiet_ffmpeg();
    const std::span<const std::uint8_t> bytes(data, size);
    for (std::size_t i = 0; i <= size; ++i) {
        const korvane::AdtsHeader h = korvane::parse_adts_header(bytes, i);
        if (h.found && (i + h.frame_length > size || h.header_length > h.frame_length || h.sample_rate == 0))
            __builtin_trap();
    }
    korvane::TouchingSink sink;
    (void)korvane::decode_adts(bytes, sink);
    return 0;
}
