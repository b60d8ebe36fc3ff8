// A transport-stream segment through the demultiplexer, apart from the
// decoders: the program tables, the PES packets and the elementary stream
// they give, whole or as two segments of one stream.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <span>
#include <vector>

#include "engine/hls/ts_demux.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const korvane::TsAudio audio = korvane::demux_ts_audio(bytes);
    if (audio.bytes.size() > size)
        __builtin_trap();  // the elementary stream can never outgrow the segment
    // The same bytes as two segments of one stream, cut at a packet boundary:
    // what they give together is what the whole gives, but for the start of a
    // PES packet the whole flushes at its end.
    const std::size_t cut = (size / 2) / 188 * 188;
    korvane::TsDemuxState state;
    std::vector<std::uint8_t> joined = korvane::demux_ts_audio(bytes.first(cut), state).bytes;
    const std::vector<std::uint8_t> rest = korvane::demux_ts_audio(bytes.subspan(cut), state).bytes;
    joined.insert(joined.end(), rest.begin(), rest.end());
    if (joined.size() > audio.bytes.size() || !std::equal(joined.begin(), joined.end(), audio.bytes.begin()))
        __builtin_trap();
    if (const auto section = korvane::psi_section(bytes)) {
        if (section->data() < data || section->data() + section->size() > data + size)
            __builtin_trap();
    }
    return 0;
}
