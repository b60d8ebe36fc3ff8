// A transport-stream segment as the HLS loop handles it: demultiplexed, and
// its audio decoded by the decoder its stream type selects.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/hls/adts_decode.h"
#include "engine/hls/ts_demux.h"
#include "fuzz_sinks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    korvane::quiet_ffmpeg();
    const korvane::TsAudio audio = korvane::demux_ts_audio(std::span(data, size));
    if (audio.bytes.size() > size)
        __builtin_trap();  // the elementary stream can never outgrow the segment
    if (audio.bytes.size() > 255) {
        korvane::TouchingSink sink;
        (void)korvane::decode_ts_audio(audio, sink);
    }
    return 0;
}
