#include "engine/hls/adts_decode.h"

#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#include "engine/hls/adts.h"
#include "engine/decode/media_decoder.h"
#include "base/log.h"

namespace korvane {
namespace {

struct ParserFree {
    void operator()(AVCodecParserContext* p) const { av_parser_close(p); }
};
using ParserPtr = std::unique_ptr<AVCodecParserContext, ParserFree>;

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

// Feeds packets to one decoder and hands every decoded buffer to the sink.
class FrameFeeder {
public:
    FrameFeeder(const DecoderTexts& texts, FrameSink& sink) : texts_(texts), sink_(sink) {}

    // Opens the decoder; nothing on success, else the failure text. `setup`
    // fills in the codec parameters before opening.
    template <typename Setup>
    std::optional<std::string> open(AVCodecID id, Setup&& setup)
    {
        const AVCodec* codec = avcodec_find_decoder(id);
        if (!codec)
            return std::string(texts_.init_failed) + av_error_text(AVERROR_DECODER_NOT_FOUND);
        context_.reset(avcodec_alloc_context3(codec));
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        if (!context_ || !frame_ || !packet_)
            return std::string(texts_.init_failed) + av_error_text(AVERROR(ENOMEM));
        context_->err_recognition = 0;
        if (const int err = setup(*context_); err < 0)
            return std::string(texts_.init_failed) + av_error_text(err);
        if (const int err = avcodec_open2(context_.get(), codec, nullptr); err < 0)
            return std::string(texts_.init_failed) + av_error_text(err);
        sink_.reached(StartStep::DecoderOpen);
        return std::nullopt;
    }

    enum class Step { Next, Stop, Failed };

    // Decodes one packet of `size` bytes with the given timestamp.
    Step feed(const std::uint8_t* data, std::size_t size, std::int64_t pts)
    {
        // An empty block would read as the end of input to the decoder: it is
        // a malformed frame and is dropped like one.
        if (size == 0 || size > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
            return Step::Next;
        av_packet_unref(packet_.get());
        if (av_new_packet(packet_.get(), static_cast<int>(size)) < 0)
            return fail(AVERROR(ENOMEM));
        std::memcpy(packet_->data, data, size);
        packet_->pts = pts;
        packet_->dts = pts;

        if (!sound_logged_)
            sink_.reached(StartStep::FirstPacket);
        const int sent = avcodec_send_packet(context_.get(), packet_.get());
        if (sent == AVERROR_EOF)
            return Step::Stop;
        if (sent < 0 && classify_av_error(sent) == AvErrorKind::InvalidData)
            return Step::Next;  // a malformed frame is dropped
        if (sent < 0 && sent != AVERROR(EAGAIN))
            return fail(sent);
        for (;;) {
            const int got = avcodec_receive_frame(context_.get(), frame_.get());
            if (got == AVERROR(EAGAIN))
                return Step::Next;
            if (got == AVERROR_EOF)
                return Step::Stop;
            if (got < 0 && classify_av_error(got) == AvErrorKind::InvalidData)
                return Step::Next;
            if (got < 0)
                return fail(got);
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
    Step fail(int code)
    {
        error_ = std::string(texts_.decode_failed) + av_error_text(code);
        return Step::Failed;
    }

    const DecoderTexts& texts_;
    FrameSink& sink_;
    CodecContextPtr context_;
    FramePtr frame_;
    PacketPtr packet_;
    bool sound_logged_ = false;
    std::int64_t decoded_ = 0;
    std::string error_;
};

// Decodes an elementary stream that an FFmpeg parser splits into frames.
SegmentResult decode_parsed(std::span<const std::uint8_t> data, AVCodecID parser_id, const DecoderTexts& texts,
                            FrameSink& sink)
{
    if (data.size() > static_cast<std::size_t>(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
        return Failure{texts.no_frames};
    // Parsers may read a little past the data they are given.
    std::unique_ptr<std::uint8_t, decltype(&av_free)> padded(
        static_cast<std::uint8_t*>(av_mallocz(data.size() + AV_INPUT_BUFFER_PADDING_SIZE)), &av_free);
    ParserPtr parser(av_parser_init(parser_id));
    // The parser writes what it learns into a context of its own, never into
    // the decoder's.
    CodecContextPtr parse_context(avcodec_alloc_context3(nullptr));
    if (!padded || !parser || !parse_context)
        return Failure{std::string(texts.init_failed) + av_error_text(AVERROR(ENOMEM))};
    if (!data.empty())
        std::memcpy(padded.get(), data.data(), data.size());

    FrameFeeder feeder(texts, sink);
    bool opened = false;
    std::int64_t frames = 0;
    const std::uint8_t* at = padded.get();
    std::size_t left = data.size();
    bool flushed = false;
    while (!flushed) {
        if (!sink.keep_going())
            return SegmentDecoded{};
        std::uint8_t* out = nullptr;
        int out_size = 0;
        const int chunk = static_cast<int>(left);
        const int used = av_parser_parse2(parser.get(), parse_context.get(), &out, &out_size, left ? at : nullptr,
                                          chunk, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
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
        if (!opened) {
            AVCodecID id = parser_id;
            if (parser_id == AV_CODEC_ID_MP3 && (parse_context->codec_id == AV_CODEC_ID_MP1
                                                 || parse_context->codec_id == AV_CODEC_ID_MP2))
                id = parse_context->codec_id;
            if (auto err = feeder.open(id, [](AVCodecContext&) { return 0; }))
                return Failure{*err};
            opened = true;
        }
        const auto step = feeder.feed(out, static_cast<std::size_t>(out_size), frames++);
        if (step == FrameFeeder::Step::Failed)
            return Failure{feeder.error()};
        if (step == FrameFeeder::Step::Stop)
            return SegmentDecoded{};
    }
    // Data that yields not one decodable frame is no audio of this kind.
    if (!opened || feeder.decoded() == 0)
        return Failure{texts.no_frames};
    return SegmentDecoded{};
}

}  // namespace

SegmentResult decode_adts(std::span<const std::uint8_t> data, FrameSink& sink)
{
    std::size_t i = 0;
    AdtsHeader first;
    for (; i + 7 <= data.size(); ++i) {
        first = parse_adts_header(data, i);
        if (first.found)
            break;
    }
    if (!first.found)
        return Failure{kAdtsTexts.no_frames};

    FrameFeeder feeder(kAdtsTexts, sink);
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
    if (auto err = feeder.open(AV_CODEC_ID_AAC, setup))
        return Failure{*err};

    std::int64_t walked = 0;
    while (i + 7 <= data.size()) {
        if (!sink.keep_going())
            return SegmentDecoded{};
        const AdtsHeader header = parse_adts_header(data, i);
        if (!header.found)
            return SegmentDecoded{};
        const auto step = feeder.feed(data.data() + i + header.header_length,
                                      header.frame_length - header.header_length, 1024 * walked);
        ++walked;
        if (step == FrameFeeder::Step::Failed)
            return Failure{feeder.error()};
        if (step == FrameFeeder::Step::Stop)
            return SegmentDecoded{};
        i += header.frame_length;
    }
    return SegmentDecoded{};
}

SegmentResult decode_mpeg_audio(std::span<const std::uint8_t> data, FrameSink& sink)
{
    return decode_parsed(data, AV_CODEC_ID_MP3, kMpegAudioTexts, sink);
}

SegmentResult decode_latm(std::span<const std::uint8_t> data, FrameSink& sink)
{
    return decode_parsed(data, AV_CODEC_ID_AAC_LATM, kLatmTexts, sink);
}

SegmentResult decode_ts_audio(const TsAudio& audio, FrameSink& sink)
{
    switch (audio.stream_type) {
    case kStreamTypeMpeg1Audio:
    case kStreamTypeMpeg2Audio: return decode_mpeg_audio(audio.bytes, sink);
    case kStreamTypeAacLatm: return decode_latm(audio.bytes, sink);
    default: return decode_adts(audio.bytes, sink);
    }
}

}  // namespace korvane
