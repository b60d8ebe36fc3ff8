#pragma once

#include <cstdint>
#include <span>

#include "engine/decode/frame_sink.h"
#include "engine/hls/kept_decoder.h"
#include "engine/hls/segment_result.h"
#include "engine/hls/ts_demux.h"

namespace korvane {

// Decodes bare ADTS audio: the first valid header anywhere in `data` sets up
// the AAC decoder (its AudioSpecificConfig and channel set), then the frames
// from there are fed one by one, each raw block with its timestamp. Bytes
// that are no frame (damage) are passed over to the next place where frames
// follow each other; it stops with success when there is none, at the end,
// or when `sink` says to stop.
SegmentResult decode_adts(std::span<const std::uint8_t> data, FrameSink& sink);

// Decodes an MPEG audio elementary stream (layers 1 to 3) frame by frame.
SegmentResult decode_mpeg_audio(std::span<const std::uint8_t> data, FrameSink& sink);

// Decodes an AAC elementary stream in LATM/LOAS framing frame by frame.
SegmentResult decode_latm(std::span<const std::uint8_t> data, FrameSink& sink);

// The decoder for a transport stream's audio, chosen by its stream type:
// MPEG audio for 0x03/0x04, LATM for 0x11, ADTS otherwise.
SegmentResult decode_ts_audio(const TsAudio& audio, FrameSink& sink);

// The same, going on with the decoder (and parser) that `kept` holds from the
// previous segment when its codec and parameters are the same, and leaving
// this segment's in it for the next.
// The segments are cuts of one stream: a frame that the end of one cuts off
// is completed by the next (`kept` holds its start in between).
SegmentResult decode_adts(std::span<const std::uint8_t> data, FrameSink& sink, KeptDecoder& kept);
SegmentResult decode_mpeg_audio(std::span<const std::uint8_t> data, FrameSink& sink, KeptDecoder& kept);
SegmentResult decode_ts_audio(const TsAudio& audio, FrameSink& sink, KeptDecoder& kept);

}  // namespace korvane
