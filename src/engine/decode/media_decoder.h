#pragma once

#include "engine/decode/frame_sink.h"
#include "engine/decode/media_source.h"
#include "base/result.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct AVCodecContext;
struct AVCodecParameters;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace korvane {

// The error kinds the decode loops tell apart. A decoder's error for a
// packet is a decode error, and the packet is dropped, unless it is the end
// of the input or Other.
enum class AvErrorKind {
    EndOfFile,      // the input has ended
    InvalidData,    // malformed data, a frame the decoder cannot use, any
                    // refusal not named below
    ResetRequired,  // the stream changed under the reader
    Other,          // out of memory, or "try again" (which the loops ask
                    // for themselves): nothing to do with the data
};
AvErrorKind classify_av_error(int code);
// The codec library's description of an error code.
std::string av_error_text(int code);

struct FormatContextCloser {
    void operator()(AVFormatContext* c) const;
};
struct CodecContextFreer {
    void operator()(AVCodecContext* c) const;
};
struct FrameFreer {
    void operator()(AVFrame* f) const;
};
struct PacketFreer {
    void operator()(AVPacket* p) const;
};
using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

// A decoder for codec parameters, the library's checks at their defaults.
// The failure text is the library's description alone.
Result<CodecContextPtr> open_decoder(const AVCodecParameters& parameters);

// Copies one decoded frame, planar or packed, of any sample format, into
// `out` as interleaved 32-bit floats (out is resized to frames × channels,
// keeping its capacity). Returns the channel count, 0 for a frame it cannot
// read.
std::size_t interleave_frame(const AVFrame& frame, std::vector<float>& out);

// "开始出声 " + hint + " " + channels + "ch " + rate + "Hz".
std::string sound_started_text(std::string_view hint, unsigned channels, unsigned rate);

// A probed input: the reader on a media source and the decoder of its
// default audio track. Must not outlive the source.
struct MediaInput {
    FormatContextPtr format;
    int stream_index = -1;
    CodecContextPtr decoder;
};

// Probes `source` with `hint` as the file extension among the containers the
// player takes (MP3, ADTS AAC, Ogg, MP4); the reader opens nothing by itself.
// The probe looks at no more than a megabyte, and at what a live stream has
// brought by `recognise_by`. Tells `sink` of the steps it reaches (container
// found, reader and decoder open). Failure texts: "无法识别的流：" +
// description, "流里没有音频轨道", "解码器初始化失败：" + description.
Result<MediaInput> open_media(MediaSource& source, std::string_view hint, FrameSink& sink,
                              std::chrono::steady_clock::time_point recognise_by
                              = std::chrono::steady_clock::time_point::max());

// Bounds on a stream that brings bytes but no sound (zeros, noise, frames the
// decoder cannot use after a good start): without them the loop reads on for
// ever, and a demuxer looking for the next frame may buffer all it reads.
struct SoundWatch {
    // Longest time from the start of the decode loop, or from the last
    // decoded buffer, to the next one; and the longest the stream's
    // recognition may take.
    std::chrono::milliseconds within{15000};
    // Most input beyond what the decoded sound accounts for (at a rate no
    // compressed stream reaches): after a good start, what a stream of zeros
    // or noise may bring before it fails.
    std::uint64_t bytes = kMaxBytesWithoutSound;

    static constexpr std::uint64_t kMaxBytesWithoutSound = 2 * 1024 * 1024;
};

// The failure of a stream that brought no sound within its SoundWatch.
inline constexpr const char* kNoSoundText = "流里没有可解码的声音";

// How a decode loop ended without an error.
enum class MediaEnd {
    Stopped,     // the sink said to stop
    EndOfInput,  // the input ended (end of file while reading or decoding)
};

// What a caller of decode_track adds to its loop; each may be empty.
struct TrackHooks {
    // Before each read and after a failed one: a failure ends the loop.
    std::function<std::optional<Failure>()> check;
    // Each packet of the track, before the decoder sees it.
    std::function<void(AVPacket&)> packet;
    // Each frame, after the sink has taken it.
    std::function<void(const AVFrame&)> frame;
};

// Reads `input`'s track packet by packet into `decoder` (input.decoder, or a
// decoder kept from an earlier input of the same track) and hands every
// frame to `sink` until the input ends, the sink stops, or reading or
// decoding fails ("读取失败：…", "流已重置", "解码失败：…"). Malformed
// packets and frames are dropped. Tells the sink of the first packet and
// frame, and logs the first sound with `hint`.
Result<MediaEnd> decode_track(MediaInput& input, AVCodecContext* decoder, MediaSource& source,
                              std::string_view hint, FrameSink& sink, const TrackHooks& hooks);

// Probes `source` (as open_media; with a watch, a live stream is recognised
// from what it brings within the watch's time), then reads and decodes its
// default audio track, handing every decoded buffer to `sink` and logging
// the sound-started line after the first. Malformed packets, and frames the
// decoder cannot use, are dropped. With a watch, a stream that brings no
// sound within its bounds fails (kNoSoundText). Failure texts: those of
// open_media, "流已重置", "读取失败：" + description, "解码失败：" +
// description, kNoSoundText.
Result<MediaEnd> decode_media(MediaSource& source, std::string_view hint, FrameSink& sink,
                              std::optional<SoundWatch> watch = std::nullopt);

}  // namespace korvane
