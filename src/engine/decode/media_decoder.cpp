#include "engine/decode/media_decoder.h"

#include "base/log.h"
#include "engine/hls/adts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

// The containers a station may send; the demuxer names as the library spells
// them ("mov" also covers MP4).
constexpr const char* kFormatWhitelist = "mp3,aac,ogg,mov";
// Bytes the probe may read; the four containers are recognised within a few
// kilobytes, so a stream that is none of them fails in bounded time (a live
// one at a low rate sooner, by the time bound of its recognition).
constexpr unsigned kProbeBytes = 1024 * 1024;
// Below this score the probe only guessed (from the extension, or a few stray
// sync words in noise): the stream counts as unrecognised.
constexpr int kMinProbeScore = AVPROBE_SCORE_EXTENSION / 2;
// The library's smallest probe.
constexpr std::size_t kFirstProbeBytes = 2048;
// The first bytes looked at for the raw format a hint names, in steps that
// double from the library's smallest probe.
constexpr std::size_t kFirstHintedProbe = kFirstProbeBytes;
constexpr std::size_t kHintedProbeBytes = 64 * 1024;
// ADTS frames in a row, alike in rate and channels, that mark where a stream
// joined mid-way really starts.
constexpr int kAdtsRun = 3;

// The raw formats a codec hint can name: a stream without a header of its
// own, which a listener joins at any byte.
const char* raw_format_of(std::string_view hint)
{
    if (hint == "mp3")
        return "mp3";
    if (hint == "aac")
        return "aac";
    return nullptr;
}

// Where the first run of kAdtsRun ADTS frames begins in `bytes`: the demuxer
// itself starts at the first sync word, and in a stream joined mid-way that
// is as often a false one inside a frame, whose junk "frame" can swallow the
// real frames behind it.
std::optional<std::size_t> first_adts_run(std::span<const std::uint8_t> bytes)
{
    for (std::size_t start = 0; start + 7 <= bytes.size(); ++start) {
        const AdtsHeader first = parse_adts_header(bytes, start);
        if (!first.found)
            continue;
        std::size_t at = start;
        int run = 0;
        for (; run < kAdtsRun; ++run) {
            const AdtsHeader h = parse_adts_header(bytes, at);
            if (!h.found || h.sampling_index != first.sampling_index || h.channel_config != first.channel_config
                || h.object_type != first.object_type)
                break;
            at += h.frame_length;
        }
        if (run == kAdtsRun)
            return start;
    }
    return std::nullopt;
}

// The library's probe of `bytes` as a file named `name`: the format it finds
// (its score in `score`, which gives the least score that counts on entry).
// `padded` is the reused buffer for the zero padding the probe reads up to.
const AVInputFormat* probe_bytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                 std::vector<std::uint8_t>& padded, int& score)
{
    padded.assign(bytes.size() + AVPROBE_PADDING_SIZE, 0);
    std::copy(bytes.begin(), bytes.end(), padded.begin());
    AVProbeData probe{};
    probe.filename = name.c_str();
    probe.buf = padded.data();
    probe.buf_size = static_cast<int>(bytes.size());
    return av_probe_input_format2(&probe, 1, &score);
}

// The raw format the hint names, when the first bytes of `source` hold a few
// of its frames in a row. The library's probe trusts MP3 found away from the
// start of the data only after some 200 frames in a row (ADTS after 500),
// more than a streaming server's first burst holds, so a station joined
// mid-stream would wait seconds for more; with the hint, a few frames in a
// row (the probe's middle score) are enough. Nothing when the bytes are
// something else, or too few: the full probe decides then.
const AVInputFormat* hinted_raw_format(MediaSource& source, std::string_view hint, const std::string& name,
                                       Clock::time_point until)
{
    const char* raw = raw_format_of(hint);
    const AVInputFormat* wanted = raw != nullptr ? av_find_input_format(raw) : nullptr;
    if (wanted == nullptr)
        return nullptr;
    std::vector<std::uint8_t> padded;
    for (std::size_t size = kFirstHintedProbe; size <= kHintedProbeBytes; size *= 2) {
        const std::span<const std::uint8_t> bytes = source.peek(size, until);
        int score = kMinProbeScore - 1;  // a format is returned only above this
        const AVInputFormat* found = probe_bytes(bytes, name, padded, score);
        if (found == wanted) {
            if (std::string_view(raw) == "aac") {
                if (auto start = first_adts_run(bytes))
                    source.skip(*start);
            }
            return wanted;
        }
        if (found != nullptr && score > AVPROBE_SCORE_RETRY)
            return nullptr;  // plainly another format
        if (bytes.size() < size)
            return nullptr;  // the stream ended or failed, or time is up
    }
    return nullptr;
}

// The container of `source` found from its first bytes as the library's own
// probe finds it (2 KiB, then twice as many bytes each round up to
// kProbeBytes; before the last round only a score above AVPROBE_SCORE_RETRY
// counts), but on peeked bytes, and with rounds that stop at `until`: at a
// live stream's own rate the last rounds can take minutes, so what came by
// then is the last round. Sets `score` to the found format's score.
const AVInputFormat* probe_container(MediaSource& source, const std::string& name, Clock::time_point until,
                                     int& score)
{
    std::vector<std::uint8_t> padded;
    for (std::size_t size = kFirstProbeBytes;; size = std::min<std::size_t>(2 * size, kProbeBytes)) {
        const std::span<const std::uint8_t> bytes = source.peek(size, until);
        const bool last = bytes.size() < size || size >= kProbeBytes;
        score = last ? 0 : AVPROBE_SCORE_RETRY;
        const AVInputFormat* found = probe_bytes(bytes, name, padded, score);
        if (found != nullptr || last)
            return found;
    }
}

// The demuxer may not open anything itself: no references to other files or
// URLs are followed.
int refuse_io_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

bool whitelisted(const AVInputFormat& format)
{
    return av_match_list(format.name, kFormatWhitelist, ',') > 0;
}

// The reader's default track: the first audio stream marked default, else
// the first audio stream. (Rate and channels may still be unknown here: the
// decoder learns them from the first packets.)
int default_audio_stream(const AVFormatContext& format)
{
    int first = -1;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream* stream = format.streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        if ((stream->disposition & AV_DISPOSITION_DEFAULT) != 0)
            return static_cast<int>(i);
        if (first < 0)
            first = static_cast<int>(i);
    }
    return first;
}

template <typename T>
float sample_as_float(T v);

template <>
float sample_as_float(std::uint8_t v)
{
    return (static_cast<float>(v) - 128.0F) / 128.0F;
}
template <>
float sample_as_float(std::int16_t v)
{
    return static_cast<float>(v) / 32768.0F;
}
template <>
float sample_as_float(std::int32_t v)
{
    return static_cast<float>(static_cast<double>(v) / 2147483648.0);
}
template <>
float sample_as_float(std::int64_t v)
{
    return static_cast<float>(static_cast<double>(v) / 9223372036854775808.0);
}
template <>
float sample_as_float(float v)
{
    return v;
}
template <>
float sample_as_float(double v)
{
    return static_cast<float>(v);
}

template <typename T>
void interleave_as(const AVFrame& frame, bool planar, std::size_t frames, std::size_t channels,
                   float* out)
{
    if (planar) {
        for (std::size_t c = 0; c < channels; ++c) {
            const T* plane = reinterpret_cast<const T*>(frame.extended_data[c]);
            for (std::size_t i = 0; i < frames; ++i)
                out[i * channels + c] = sample_as_float<T>(plane[i]);
        }
        return;
    }
    const T* packed = reinterpret_cast<const T*>(frame.extended_data[0]);
    for (std::size_t i = 0; i < frames * channels; ++i)
        out[i] = sample_as_float<T>(packed[i]);
}

}  // namespace

AvErrorKind classify_av_error(int code)
{
    if (code == AVERROR_EOF)
        return AvErrorKind::EndOfFile;
    if (code == AVERROR_INPUT_CHANGED)
        return AvErrorKind::ResetRequired;
    if (code == AVERROR(ENOMEM) || code == AVERROR(EAGAIN))
        return AvErrorKind::Other;
    // Whatever else a decoder answers, it refuses that packet's data: the
    // library's "invalid data", a feature it lacks (in a stream joined
    // mid-way, most often a junk frame behind a false sync word), errno
    // values its parsers hand on (AAC answers "Operation not permitted" for
    // a damaged program config element) and private codes of its header
    // parsers that the library cannot even describe.
    return AvErrorKind::InvalidData;
}

std::string av_error_text(int code)
{
    std::array<char, AV_ERROR_MAX_STRING_SIZE> buf{};
    if (av_strerror(code, buf.data(), buf.size()) < 0)
        return "error " + std::to_string(code);
    return buf.data();
}

void FormatContextCloser::operator()(AVFormatContext* c) const
{
    avformat_close_input(&c);
}
void CodecContextFreer::operator()(AVCodecContext* c) const
{
    avcodec_free_context(&c);
}
void FrameFreer::operator()(AVFrame* f) const
{
    av_frame_free(&f);
}
void PacketFreer::operator()(AVPacket* p) const
{
    av_packet_free(&p);
}

Result<CodecContextPtr> open_decoder(const AVCodecParameters& parameters)
{
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr)
        return Failure{av_error_text(AVERROR_DECODER_NOT_FOUND)};
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return Failure{av_error_text(AVERROR(ENOMEM))};
    int r = avcodec_parameters_to_context(context.get(), &parameters);
    if (r < 0)
        return Failure{av_error_text(r)};
    r = avcodec_open2(context.get(), codec, nullptr);
    if (r < 0)
        return Failure{av_error_text(r)};
    return context;
}

std::size_t interleave_frame(const AVFrame& frame, std::vector<float>& out)
{
    const int channel_count = frame.ch_layout.nb_channels;
    if (channel_count <= 0 || frame.nb_samples <= 0 || frame.extended_data == nullptr)
        return 0;
    const auto channels = static_cast<std::size_t>(channel_count);
    const auto frames = static_cast<std::size_t>(frame.nb_samples);
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    out.resize(frames * channels);
    float* dst = out.data();
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        interleave_as<std::uint8_t>(frame, planar, frames, channels, dst);
        break;
    case AV_SAMPLE_FMT_S16:
        interleave_as<std::int16_t>(frame, planar, frames, channels, dst);
        break;
    case AV_SAMPLE_FMT_S32:
        interleave_as<std::int32_t>(frame, planar, frames, channels, dst);
        break;
    case AV_SAMPLE_FMT_S64:
        interleave_as<std::int64_t>(frame, planar, frames, channels, dst);
        break;
    case AV_SAMPLE_FMT_FLT:
        interleave_as<float>(frame, planar, frames, channels, dst);
        break;
    case AV_SAMPLE_FMT_DBL:
        interleave_as<double>(frame, planar, frames, channels, dst);
        break;
    default:
        out.clear();
        return 0;
    }
    return channels;
}

std::string sound_started_text(std::string_view hint, unsigned channels, unsigned rate)
{
    std::string text = "开始出声 ";
    text += hint;
    text += ' ';
    text += std::to_string(channels);
    text += "ch ";
    text += std::to_string(rate);
    text += "Hz";
    return text;
}

Result<MediaInput> open_media(MediaSource& source, std::string_view hint, FrameSink& sink,
                              std::chrono::steady_clock::time_point recognise_by)
{
    const std::string prefix = "无法识别的流：";
    const std::string name = "stream." + std::string(hint);

    // A transfer that fails while the stream is being recognised fails with
    // its own text, as it would once sound flows.
    const auto read_failure = [&source]() -> std::optional<Failure> {
        if (source.read_error())
            return Failure{"读取失败：" + *source.read_error()};
        return std::nullopt;
    };
    const AVInputFormat* format = hinted_raw_format(source, hint, name, recognise_by);
    if (format == nullptr) {
        int score = 0;
        format = probe_container(source, name, recognise_by, score);
        if (auto failed = read_failure())
            return *failed;
        if (format == nullptr || score < kMinProbeScore)
            return Failure{prefix + av_error_text(AVERROR_INVALIDDATA)};
        if (!whitelisted(*format))
            return Failure{prefix + "unsupported container " + format->name};
    }
    sink.reached(StartStep::ContainerFound);

    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr)
        return Failure{prefix + av_error_text(AVERROR(ENOMEM))};
    raw->pb = source.io();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    raw->io_open = refuse_io_open;
    raw->format_whitelist = av_strdup(kFormatWhitelist);
    raw->probesize = kProbeBytes;
    // On failure the context is freed; the custom I/O is left alone.
    const int opened = avformat_open_input(&raw, name.c_str(), format, nullptr);
    if (opened < 0) {
        if (auto failed = read_failure())
            return *failed;
        return Failure{prefix + av_error_text(opened)};
    }
    MediaInput input;
    input.format.reset(raw);
    // The ADTS demuxer looks for the next sync word after a damaged frame
    // only while the stream's position is within the probe size, so past the
    // first megabyte one glitch would end the stream. A live stream is
    // bounded by its SoundWatch instead.
    raw->probesize = std::numeric_limits<std::int64_t>::max();
    sink.reached(StartStep::ReaderOpen);

    input.stream_index = default_audio_stream(*raw);
    if (input.stream_index < 0)
        return Failure{"流里没有音频轨道"};
    const AVStream* stream = raw->streams[input.stream_index];

    auto decoder = open_decoder(*stream->codecpar);
    if (!decoder)
        return Failure{"解码器初始化失败：" + decoder.error()};
    input.decoder = std::move(*decoder);
    input.decoder->pkt_timebase = stream->time_base;
    sink.reached(StartStep::DecoderOpen);
    return input;
}

namespace {

// Keeps a decode loop's account of input and time since its last sound, and
// bounds the source's reads by it. Every decoded buffer restarts the time
// bound; the amount bound allows the watch's bytes beyond what the sound so
// far accounts for, at up to kBytesPerSecondOfSound: so junk frames that
// decode now and then amid noise (a few milliseconds of sound per megabyte)
// do not keep a stream of noise going.
class SoundAccount {
public:
    // Far above any compressed stream (lossless 96 kHz stereo is about half
    // of it).
    static constexpr double kBytesPerSecondOfSound = 1024.0 * 1024.0;

    SoundAccount(MediaSource& source, std::optional<SoundWatch> watch) : source_(source), watch_(watch)
    {
        if (watch_)
            bound_ = source_.bytes_read() + watch_->bytes;
        bound();
    }

    void sounded(const AVFrame& frame)
    {
        if (!watch_)
            return;
        const double rate = frame.sample_rate > 0 ? frame.sample_rate : 48000.0;
        const auto earned = static_cast<std::uint64_t>(frame.nb_samples / rate * kBytesPerSecondOfSound);
        bound_ = std::min(source_.bytes_read() + watch_->bytes, bound_ + earned);
        bound();
    }

    // The failure once the watch's bounds have passed without sound. A
    // transfer that has failed meanwhile (a read that timed out takes the
    // time bound with it) fails with its own text.
    std::optional<Failure> overdue()
    {
        if (!watch_ || !source_.at_read_bound())
            return std::nullopt;
        if (source_.read_error())
            return Failure{"读取失败：" + *source_.read_error()};
        return Failure{kNoSoundText};
    }

private:
    void bound()
    {
        if (watch_)
            source_.bound_reads(bound_, std::chrono::steady_clock::now() + watch_->within);
    }

    MediaSource& source_;
    const std::optional<SoundWatch> watch_;
    std::uint64_t bound_ = 0;  // reads may not go past this many bytes in all
};

}  // namespace

Result<MediaEnd> decode_track(MediaInput& input, AVCodecContext* decoder, MediaSource& source,
                              std::string_view hint, FrameSink& sink, const TrackHooks& hooks)
{
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return Failure{"解码失败：" + av_error_text(AVERROR(ENOMEM))};

    const auto checked = [&]() -> std::optional<Failure> { return hooks.check ? hooks.check() : std::nullopt; };
    bool sound_logged = false;
    while (sink.keep_going()) {
        if (auto failed = checked())
            return *failed;
        const int read = av_read_frame(input.format.get(), packet.get());
        if (read < 0) {
            if (auto failed = checked())
                return *failed;
            if (source.read_error())
                return Failure{"读取失败：" + *source.read_error()};
            switch (classify_av_error(read)) {
            case AvErrorKind::EndOfFile:
                return MediaEnd::EndOfInput;
            case AvErrorKind::ResetRequired:
                return Failure{"流已重置"};
            default:
                return Failure{"读取失败：" + av_error_text(read)};
            }
        }
        if (packet->stream_index != input.stream_index) {
            av_packet_unref(packet.get());
            continue;
        }
        if (hooks.packet)
            hooks.packet(*packet);
        if (!sound_logged)
            sink.reached(StartStep::FirstPacket);
        const int sent = avcodec_send_packet(decoder, packet.get());
        av_packet_unref(packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            switch (classify_av_error(sent)) {
            case AvErrorKind::EndOfFile:
                return MediaEnd::EndOfInput;
            case AvErrorKind::Other:
                return Failure{"解码失败：" + av_error_text(sent)};
            default:
                continue;  // a decode error: the packet is dropped
            }
        }
        while (true) {
            const int got = avcodec_receive_frame(decoder, frame.get());
            if (got == AVERROR(EAGAIN))
                break;
            if (got < 0) {
                const AvErrorKind kind = classify_av_error(got);
                if (kind == AvErrorKind::EndOfFile)
                    return MediaEnd::EndOfInput;
                if (kind == AvErrorKind::Other)
                    return Failure{"解码失败：" + av_error_text(got)};
                break;  // a decode error: the packet is dropped
            }
            if (!sound_logged)
                sink.reached(StartStep::FirstFrame);
            sink.take_frame(*frame);
            if (hooks.frame)
                hooks.frame(*frame);
            if (!sound_logged) {
                log_line(sound_started_text(hint, static_cast<unsigned>(frame->ch_layout.nb_channels),
                                            static_cast<unsigned>(frame->sample_rate)));
                sound_logged = true;
            }
            av_frame_unref(frame.get());
        }
    }
    return MediaEnd::Stopped;
}

Result<MediaEnd> decode_media(MediaSource& source, std::string_view hint, FrameSink& sink,
                              std::optional<SoundWatch> watch)
{
    auto recognise_by = std::chrono::steady_clock::time_point::max();
    if (watch)
        recognise_by = std::chrono::steady_clock::now() + watch->within;
    auto opened = open_media(source, hint, sink, recognise_by);
    if (!opened)
        return Failure{opened.error()};
    MediaInput& input = *opened;
    SoundAccount account(source, watch);
    TrackHooks hooks;
    hooks.check = [&] { return account.overdue(); };
    hooks.frame = [&](const AVFrame& frame) { account.sounded(frame); };
    return decode_track(input, input.decoder.get(), source, hint, sink, hooks);
}

}  // namespace korvane
