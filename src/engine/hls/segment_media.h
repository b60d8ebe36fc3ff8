#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/decode/frame_sink.h"
#include "engine/hls/kept_decoder.h"
#include "engine/hls/segment_result.h"

namespace korvane {

// Decodes a segment that the codec library's reader takes apart (MP3, or
// fragmented MP4 behind its init segment), probed with `hint` as the file
// extension. The decoder of the previous segment in `kept` goes on when the
// segment's track has the same codec and parameters (then the reader's
// trimming of the encoder's start-up samples, meant for a stream's start, is
// not applied again); else this segment's own decoder replaces it. Failure
// texts as decode_media's.
SegmentResult decode_segment_media(std::span<const std::uint8_t> data, std::string_view hint, FrameSink& sink,
                                   KeptDecoder& kept);

}  // namespace korvane
