#include "engine/hls/adts_decode.h"

#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#include "engine/hls/adts.h"
#include "engine/hls/kept_decoder.h"
#include "engine/decode/media_decoder.h"
#include "base/log.h"

namespace korvane {

void ParserCloser::operator()(AVCodecParserContext* p) const
{
    av_parser_close(p);
}

namespace {

// The texts and log name of one elementary-stream decoder.
struct DecoderTexts {
    const char* hint;          // in the "开始出声" line
    const char* no_frames;     // nothing to decode in the data
    const char* init_failed;   // + the library's description
    const char* decode_failed; // + the library's description
};

constexpr DecoderTexts kAdtsTexts{"aac", "ADTS 帧不存在", "AAC 解码器初始化失败：", "AAC 解码失败："};
constexpr DecoderTexts kMpegAudioTexts{"mp3", "MPEG 音频帧不存在", "MPEG 音频解码器初始化失败：",
                                       "MPEG 音频解码失败："};
constexpr DecoderTexts kLatmTexts{"latm", "LATM 帧不存在", "LATM 解码器初始化失败：", "LATM 解码失败："};

// Feeds the packets of one segment to the kept decoder and hands every
// decoded buffer to the sink.
class FrameFeeder {
public:
    FrameFeeder(const DecoderTexts& texts, FrameSink& sink, KeptDecoder& kept)
        : texts_(texts), sink_(sink), kept_(kept)
    {
    }

    // Opens a decoder for `id` unless the kept one was opened by `path` for
    // the same `key`; nothing on success, else the failure text. `setup`
    // fills in the codec parameters before opening.
    template <typename Setup>
    std::optional<std::string> open(KeptDecoder::Path path, AVCodecID id, const std::vector<std::uint8_t>& key,
                                    Setup&& setup)
    {
        if (!frame_ || !packet_)
            return std::string(texts_.init_failed) + av_error_text(AVERROR(ENOMEM));
        if (kept_.holds(path, key))
            return std::nullopt;
        kept_.decoder.reset();
        kept_.next_pts = 0;
        const AVCodec* codec = avcodec_find_decoder(id);
        if (!codec)
            return std::string(texts_.init_failed) + av_error_text(AVERROR_DECODER_NOT_FOUND);
        CodecContextPtr context(avcodec_alloc_context3(codec));
        if (!context)
            return std::string(texts_.init_failed) + av_error_text(AVERROR(ENOMEM));
        context->err_recognition = 0;
        if (const int err = setup(*context); err < 0)
            return std::string(texts_.init_failed) + av_error_text(err);
        if (const int err = avcodec_open2(context.get(), codec, nullptr); err < 0)
            return std::string(texts_.init_failed) + av_error_text(err);
        kept_.decoder = std::move(context);
        kept_.path = path;
        kept_.key = key;
        sink_.reached(StartStep::DecoderOpen);
        return std::nullopt;
    }

    enum class Step { Next, Stop, Failed };

    // Decodes one packet of `size` bytes, timestamped in the kept decoder's
    // count of packets.
    Step feed(const std::uint8_t* data, std::size_t size)
    {
        // An empty block would read as the end of input to the decoder: it is
        // a malformed frame and is dropped like one.
        if (size == 0 || size > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
            return Step::Next;
        av_packet_unref(packet_.get());
        if (av_new_packet(packet_.get(), static_cast<int>(size)) < 0)
            return fail(AVERROR(ENOMEM));
        std::memcpy(packet_->data, data, size);
        packet_->pts = packet_->dts = kept_.next_pts;
        kept_.next_pts += kept_.path == KeptDecoder::Path::Adts ? 1024 : 1;

        if (!sound_logged_)
            sink_.reached(StartStep::FirstPacket);
        AVCodecContext* context = kept_.decoder.get();
        const int sent = avcodec_send_packet(context, packet_.get());
        if (sent == AVERROR_EOF)
            return Step::Stop;
        if (sent < 0 && sent != AVERROR(EAGAIN))
            return refused(sent);
        for (;;) {
            const int got = avcodec_receive_frame(context, frame_.get());
            if (got == AVERROR(EAGAIN))
                return Step::Next;
            if (got == AVERROR_EOF)
                return Step::Stop;
            if (got < 0)
                return refused(got);
            ++decoded_;
            if (!sound_logged_)
                sink_.reached(StartStep::FirstFrame);
            sink_.take_frame(*frame_);
            if (!sound_logged_) {
                log_line(sound_started_text(texts_.hint, static_cast<unsigned>(frame_->ch_layout.nb_channels),
                                            static_cast<unsigned>(frame_->sample_rate)));
                sound_logged_ = true;
            }
            av_frame_unref(frame_.get());
        }
    }

    const std::string& error() const { return error_; }
    std::int64_t decoded() const { return decoded_; }

private:
    // A decode error drops the frame; only what has nothing to do with the
    // data (lack of memory) fails the segment.
    Step refused(int code)
    {
        if (classify_av_error(code) == AvErrorKind::Other)
            return fail(code);
        return Step::Next;
    }

    Step fail(int code)
    {
        error_ = std::string(texts_.decode_failed) + av_error_text(code);
        return Step::Failed;
    }

    const DecoderTexts& texts_;
    FrameSink& sink_;
    KeptDecoder& kept_;
    FramePtr frame_{av_frame_alloc()};
    PacketPtr packet_{av_packet_alloc()};
    bool sound_logged_ = false;  // in this segment
    std::int64_t decoded_ = 0;   // buffers of this segment
    std::string error_;
};

// What a parser learnt of the stream, as a decoder key.
std::vector<std::uint8_t> parsed_key(AVCodecID id, const AVCodecContext& parsed)
{
    std::vector<std::uint8_t> key(3 * sizeof(int));
    const int fields[3] = {static_cast<int>(id), parsed.sample_rate, parsed.ch_layout.nb_channels};
    std::memcpy(key.data(), fields, sizeof fields);
    return key;
}

// Whether an MPEG audio frame is the information frame an encoder puts
// first in a file ("Xing", "Info" or "VBRI" after the side information): it
// carries no sound, and each segment of a stream cut into files may begin
// with one. Decoded, it would be a frame of silence at every seam.
bool is_information_frame(const std::uint8_t* frame, std::size_t size)
{
    if (size < 40 || frame[0] != 0xFF || (frame[1] & 0xE0) != 0xE0 || ((frame[1] >> 1) & 3) != 1)
        return false;
    const bool mpeg1 = ((frame[1] >> 3) & 3) == 3;
    const bool mono = (frame[3] >> 6) == 3;
    const std::size_t side_info = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const std::size_t at = 4 + ((frame[1] & 1) ? 0 : 2) + side_info;
    auto tag_at = [&](std::size_t where, const char* tag) {
        return where + 4 <= size && std::memcmp(frame + where, tag, 4) == 0;
    };
    return tag_at(at, "Xing") || tag_at(at, "Info") || tag_at(36, "VBRI");
}

// Decodes an elementary stream that an FFmpeg parser splits into frames. The
// parser is kept too: a frame cut by the segment's end is completed by the
// next segment. `last` flushes it at the end (a segment decoded on its own).
SegmentResult decode_parsed(std::span<const std::uint8_t> data, AVCodecID parser_id, const DecoderTexts& texts,
                            FrameSink& sink, KeptDecoder& kept, bool last)
{
    if (data.size() > static_cast<std::size_t>(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
        return Failure{texts.no_frames};
    // Parsers may read a little past the data they are given.
    std::unique_ptr<std::uint8_t, decltype(&av_free)> padded(
        static_cast<std::uint8_t*>(av_mallocz(data.size() + AV_INPUT_BUFFER_PADDING_SIZE)), &av_free);
    const bool same_parser = kept.parser && kept.parse_context && kept.parser_codec == parser_id
                             && kept.path == KeptDecoder::Path::Parsed;
    if (!same_parser) {
        kept.reset();
        kept.parser.reset(av_parser_init(parser_id));
        kept.parse_context.reset(avcodec_alloc_context3(nullptr));
        kept.parser_codec = parser_id;
        kept.path = KeptDecoder::Path::Parsed;
    }
    if (!padded || !kept.parser || !kept.parse_context) {
        kept.reset();
        return Failure{std::string(texts.init_failed) + av_error_text(AVERROR(ENOMEM))};
    }
    if (!data.empty())
        std::memcpy(padded.get(), data.data(), data.size());

    FrameFeeder feeder(texts, sink, kept);
    const std::uint8_t* at = padded.get();
    std::size_t left = data.size();
    bool flushed = false;
    while (!flushed) {
        if (!sink.keep_going())
            return SegmentDecoded{};
        if (left == 0 && !last)
            break;  // what the parser holds waits for the next segment
        std::uint8_t* out = nullptr;
        int out_size = 0;
        const int chunk = static_cast<int>(left);
        const int used = av_parser_parse2(kept.parser.get(), kept.parse_context.get(), &out, &out_size,
                                          left ? at : nullptr, chunk, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0 || static_cast<std::size_t>(used) > left)
            break;
        at += used;
        left -= static_cast<std::size_t>(used);
        if (left == 0 && chunk == 0)
            flushed = true;
        if (out_size <= 0) {
            if (used == 0 && left > 0)
                break;  // a parser that makes no progress
            continue;
        }
        if (parser_id == AV_CODEC_ID_MP3 && is_information_frame(out, static_cast<std::size_t>(out_size)))
            continue;
        AVCodecID id = parser_id;
        const AVCodecID parsed = kept.parse_context->codec_id;
        if (parser_id == AV_CODEC_ID_MP3 && (parsed == AV_CODEC_ID_MP1 || parsed == AV_CODEC_ID_MP2))
            id = parsed;
        if (auto err = feeder.open(KeptDecoder::Path::Parsed, id, parsed_key(id, *kept.parse_context),
                                   [](AVCodecContext&) { return 0; })) {
            kept.reset();
            return Failure{*err};
        }
        const auto step = feeder.feed(out, static_cast<std::size_t>(out_size));
        if (step == FrameFeeder::Step::Failed)
            return Failure{feeder.error()};
        if (step == FrameFeeder::Step::Stop)
            return SegmentDecoded{};
    }
    // Data that yields not one decodable frame is no audio of this kind.
    if (feeder.decoded() == 0)
        return Failure{texts.no_frames};
    return SegmentDecoded{};
}

SegmentResult decode_ts_audio_with(const TsAudio& audio, FrameSink& sink, KeptDecoder& kept, bool last);
SegmentResult decode_adts_with(std::span<const std::uint8_t> data, FrameSink& sink, KeptDecoder& kept);

}  // namespace

SegmentResult decode_adts(std::span<const std::uint8_t> data, FrameSink& sink)
{
    KeptDecoder fresh;
    return decode_adts_with(data, sink, fresh);
}

SegmentResult decode_adts(std::span<const std::uint8_t> data, FrameSink& sink, KeptDecoder& kept)
{
    return decode_adts_with(data, sink, kept);
}

SegmentResult decode_mpeg_audio(std::span<const std::uint8_t> data, FrameSink& sink)
{
    KeptDecoder fresh;
    return decode_parsed(data, AV_CODEC_ID_MP3, kMpegAudioTexts, sink, fresh, true);
}

SegmentResult decode_mpeg_audio(std::span<const std::uint8_t> data, FrameSink& sink, KeptDecoder& kept)
{
    return decode_parsed(data, AV_CODEC_ID_MP3, kMpegAudioTexts, sink, kept, false);
}

SegmentResult decode_latm(std::span<const std::uint8_t> data, FrameSink& sink)
{
    KeptDecoder fresh;
    return decode_parsed(data, AV_CODEC_ID_AAC_LATM, kLatmTexts, sink, fresh, true);
}

SegmentResult decode_ts_audio(const TsAudio& audio, FrameSink& sink)
{
    KeptDecoder fresh;
    return decode_ts_audio_with(audio, sink, fresh, true);
}

SegmentResult decode_ts_audio(const TsAudio& audio, FrameSink& sink, KeptDecoder& kept)
{
    return decode_ts_audio_with(audio, sink, kept, false);
}

namespace {

// Where the walk over ADTS frames goes on after bytes that are no frame
// (damage in the stream): the first place from `from` on where a frame is
// followed by another (or ends with the data); nothing when there is none.
std::optional<std::size_t> next_adts_frame(std::span<const std::uint8_t> data, std::size_t from)
{
    for (std::size_t at = from; at + 7 <= data.size(); ++at) {
        if (data[at] != 0xFF || (data[at + 1] & 0xF6) != 0xF0)
            continue;
        const AdtsHeader header = parse_adts_header(data, at);
        if (!header.found)
            continue;
        const std::size_t end = at + header.frame_length;
        if (end == data.size() || parse_adts_header(data, end).found || adts_frame_cut(data, end))
            return at;
    }
    return std::nullopt;
}

SegmentResult decode_adts_with(std::span<const std::uint8_t> segment, FrameSink& sink, KeptDecoder& kept)
{
    // A frame the previous segment's end cut off goes on here.
    std::vector<std::uint8_t> joined;
    std::span<const std::uint8_t> data = segment;
    if (!kept.tail.empty() && kept.holds(KeptDecoder::Path::Adts, kept.key)) {
        joined.reserve(kept.tail.size() + segment.size());
        joined.insert(joined.end(), kept.tail.begin(), kept.tail.end());
        joined.insert(joined.end(), segment.begin(), segment.end());
        data = joined;
    }
    kept.tail.clear();
    std::size_t i = 0;
    AdtsHeader first;
    for (; i + 7 <= data.size(); ++i) {
        first = parse_adts_header(data, i);
        if (first.found)
            break;
    }
    if (!first.found)
        return Failure{kAdtsTexts.no_frames};

    FrameFeeder feeder(kAdtsTexts, sink, kept);
    auto setup = [&first](AVCodecContext& c) {
        c.sample_rate = static_cast<int>(first.sample_rate);
        if (auto mask = adts_channel_mask(first.channel_config)) {
            if (const int err = av_channel_layout_from_mask(&c.ch_layout, *mask); err < 0)
                return err;
        }
        const auto asc = audio_specific_config(first);
        c.extradata = static_cast<std::uint8_t*>(av_mallocz(asc.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!c.extradata)
            return AVERROR(ENOMEM);
        std::memcpy(c.extradata, asc.data(), asc.size());
        c.extradata_size = static_cast<int>(asc.size());
        c.pkt_timebase = AVRational{1, static_cast<int>(first.sample_rate)};
        return 0;
    };
    // The decoder goes on while the stream's profile, rate and channels stay.
    const auto asc = audio_specific_config(first);
    if (auto err = feeder.open(KeptDecoder::Path::Adts, AV_CODEC_ID_AAC, {asc.begin(), asc.end()}, setup)) {
        kept.reset();
        return Failure{*err};
    }

    while (i < data.size()) {
        if (!sink.keep_going())
            return SegmentDecoded{};
        const AdtsHeader header = parse_adts_header(data, i);
        if (!header.found) {
            // A frame cut by the end waits for the next segment, unless
            // frames follow inside it (then it was damage that looked like
            // a header).
            const auto next = next_adts_frame(data, i + 1);
            if (!next) {
                if (adts_frame_cut(data, i))
                    kept.tail.assign(data.begin() + static_cast<std::ptrdiff_t>(i), data.end());
                return SegmentDecoded{};
            }
            i = *next;
            continue;
        }
        const auto step = feeder.feed(data.data() + i + header.header_length,
                                      header.frame_length - header.header_length);
        if (step == FrameFeeder::Step::Failed)
            return Failure{feeder.error()};
        if (step == FrameFeeder::Step::Stop)
            return SegmentDecoded{};
        i += header.frame_length;
    }
    return SegmentDecoded{};
}

SegmentResult decode_ts_audio_with(const TsAudio& audio, FrameSink& sink, KeptDecoder& kept, bool last)
{
    switch (audio.stream_type) {
    case kStreamTypeMpeg1Audio:
    case kStreamTypeMpeg2Audio: return decode_parsed(audio.bytes, AV_CODEC_ID_MP3, kMpegAudioTexts, sink, kept, last);
    case kStreamTypeAacLatm: return decode_parsed(audio.bytes, AV_CODEC_ID_AAC_LATM, kLatmTexts, sink, kept, last);
    default: return decode_adts_with(audio.bytes, sink, kept);
    }
}

}  // namespace
}  // namespace korvane
