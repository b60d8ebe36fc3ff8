// The decoders behind the parsers, fed what a server might send. The first
// byte picks the path, the rest is the data:
//   0-3  a continuous stream read live (non-seekable, with the bounds on a
//        stream that brings no sound), hinted mp3, aac, ogg or as no format
//   4-5  bytes in memory, as an MP3 or fragmented MP4 segment, twice in a row
//        with the decoder kept from the first to the second
//   6    bare ADTS audio cut in two, then whole, with the decoder kept, and
//        the two halves as one MPEG audio stream
//   7    a transport stream: its audio demultiplexed, then decoded
// Each decoded buffer is converted to interleaved floats as the playback
// converts it. A decode is cut short after a number of buffers, so that one
// input costs milliseconds, not the length of the sound it holds.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include "engine/decode/media_decoder.h"
#include "engine/decode/media_source.h"
#include "engine/hls/adts_decode.h"
#include "engine/hls/kept_decoder.h"
#include "engine/hls/segment_media.h"
#include "engine/hls/ts_demux.h"

namespace {

constexpr int kMostFrames = 64;

class CheckingSink final : public korvane::FrameSink {
public:
    bool keep_going() override { return frames_ < kMostFrames; }
    void take_frame(const AVFrame& frame) override
    {
        ++frames_;
        const std::size_t channels = korvane::interleave_frame(frame, samples_);
        if (channels == 0)
            return;
        // Every frame of every channel was written.
        if (samples_.size() != channels * static_cast<std::size_t>(frame.nb_samples))
            __builtin_trap();
    }

private:
    int frames_ = 0;
    std::vector<float> samples_;
};

// The data as a live body, in reads of varying size.
class SliceReader final : public korvane::ByteReader {
public:
    explicit SliceReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    korvane::Result<std::size_t> read(std::span<std::uint8_t> into) override
    {
        const std::size_t n = std::min({into.size(), bytes_.size() - pos_, std::size_t{1} + (pos_ % 7919)});
        std::memcpy(into.data(), bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t path = data[0] % 8;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    CheckingSink sink;
    switch (path) {
    case 0:
    case 1:
    case 2:
    case 3: {
        static constexpr const char* kHints[] = {"mp3", "aac", "ogg", "com/live"};
        korvane::HttpStreamSource source(std::make_unique<SliceReader>(bytes));
        (void)korvane::decode_media(source, kHints[path], sink, korvane::SoundWatch{});
        break;
    }
    case 4:
    case 5: {
        korvane::KeptDecoder kept;
        const char* hint = path == 4 ? "mp3" : "mp4";
        CheckingSink next;
        (void)korvane::decode_segment_media(bytes, hint, sink, kept);
        (void)korvane::decode_segment_media(bytes, hint, next, kept);
        break;
    }
    case 6: {
        // Two segments of one stream cut in the middle, then the whole again:
        // ADTS, and MPEG audio parsed as one stream.
        const std::size_t cut = bytes.size() / 2;
        korvane::KeptDecoder kept;
        CheckingSink next;
        (void)korvane::decode_adts(bytes.first(cut), sink, kept);
        (void)korvane::decode_adts(bytes.subspan(cut), next, kept);
        (void)korvane::decode_adts(bytes, next, kept);
        korvane::KeptDecoder mpeg;
        CheckingSink mpeg_sink;
        (void)korvane::decode_mpeg_audio(bytes.first(cut), mpeg_sink, mpeg);
        (void)korvane::decode_mpeg_audio(bytes.subspan(cut), mpeg_sink, mpeg);
        break;
    }
    case 7: {
        const korvane::TsAudio audio = korvane::demux_ts_audio(bytes);
        korvane::KeptDecoder kept;
        (void)korvane::decode_ts_audio(audio, sink, kept);
        break;
    }
    }
    return 0;
}
