// A transport-stream segment through the demultiplexer, apart from the
// decoders: the program tables, the PES packets and the elementary stream
// they give.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/hls/ts_demux.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const korvane::TsAudio audio = korvane::demux_ts_audio(bytes);
    if (audio.bytes.size() > size)
        __builtin_trap();  // the elementary stream can never outgrow the segment
    if (const auto section = korvane::psi_section(bytes)) {
        if (section->data() < data || section->data() + section->size() > data + size)
            __builtin_trap();
    }
    return 0;
}
