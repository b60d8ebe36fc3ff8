/*
 * Decodes one segment through the codec library's demuxer while keeping a single decoder across
 * segments. The segment is opened from memory and its track's parameters become a byte key. A
 * KeptDecoder that holds the same key keeps decoding in place of the segment's fresh decoder;
 * otherwise the fresh decoder is adopted.
 */
#include "engine/hls/segment_media.h"

#include "base/log.h"
#include "engine/decode/media_decoder.h"
#include "engine/decode/media_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>
#include <string>
#include <vector>

namespace korvane {
namespace {

// A track's codec and stream parameters as a decoder key.
std::vector<std::uint8_t> track_key(const AVCodecParameters& p)
{
    // The four ints are copied bytewise and the extradata follows, so two tracks share a key only
    // if codec, rate, channel count and extradata all match.
    const int fields[4] = {static_cast<int>(p.codec_id), p.sample_rate, p.ch_layout.nb_channels, p.extradata_size};
    std::vector<std::uint8_t> key(sizeof fields);
    std::memcpy(key.data(), fields, sizeof fields);
    if (p.extradata != nullptr && p.extradata_size > 0)
        key.insert(key.end(), p.extradata, p.extradata + p.extradata_size);
    return key;
}

// The samples a reader asks the decoder to drop at the start of a packet
// (the encoder's start-up delay) are dropped only where the stream starts.
void keep_start_samples(AVPacket& packet)
{
    for (int i = 0; i < packet.side_data_elems; ++i) {
        AVPacketSideData& side = packet.side_data[i];
        // The first four bytes of this side data count the samples to skip at the start; zeroing
        // them keeps the start of a continuing segment.
        if (side.type == AV_PKT_DATA_SKIP_SAMPLES && side.size >= 4)
            std::memset(side.data, 0, 4);
    }
}

}  // namespace

SegmentResult decode_segment_media(std::span<const std::uint8_t> data, std::string_view hint, FrameSink& sink,
                                   KeptDecoder& kept)
{
    MemorySource source(data);
    auto opened = open_media(source, hint, sink);
    if (!opened)
        return Failure{opened.error()};
    MediaInput& input = *opened;
    const AVStream* stream = input.format->streams[input.stream_index];
    std::vector<std::uint8_t> key = track_key(*stream->codecpar);
    const bool going_on = kept.holds(KeptDecoder::Path::Media, key);
    if (going_on) {
        // The segment's own decoder is dropped, and the kept one carries on with what the previous
        // segment left in it.
        input.decoder.reset();
    } else {
        // Whatever the previous path held, such as a parser or an ADTS tail, is cleared before
        // this decoder is adopted.
        kept.reset();
        kept.decoder = std::move(input.decoder);
        kept.path = KeptDecoder::Path::Media;
        kept.key = std::move(key);
    }
    AVCodecContext* decoder = kept.decoder.get();
    // Set for every segment, since each segment's stream gives its own time base.
    decoder->pkt_timebase = stream->time_base;

    TrackHooks hooks;
    // A new decoder keeps the trimming, since its stream starts here.
    if (going_on)
        hooks.packet = keep_start_samples;
    auto ended = decode_track(input, decoder, source, hint, sink, hooks);
    if (!ended)
        return Failure{ended.error()};
    return SegmentDecoded{};
}

}  // namespace korvane
