#include "engine/hls/hls_playback.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/hls/adts_decode.h"
#include "engine/hls/hls_playlist.h"
#include "engine/hls/hls_segment.h"
#include "engine/hls/kept_decoder.h"
#include "engine/hls/segment_media.h"
#include "engine/hls/segment_memory.h"
#include "engine/hls/segment_prefetch.h"
#include "engine/hls/ts_demux.h"
#include "engine/net/bounded_reader.h"
#include "engine/net/download_body.h"
#include "base/log.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A playback that brings no new sound for this long ends: a live playlist
// that stopped moving, a reload that keeps failing, segments that hold no
// sound. Three target durations, as long as a server may take to list a new
// segment while the stream is healthy (a new one is due every target
// duration), but at least the read limit of a single transfer, so that one
// reload that waits for a slow server does not end the playback, and at most
// 30 s: the ring has run dry after 4 s, so the listener hears silence long
// before.
constexpr auto kLeastGiveUp = 15s;
constexpr auto kMostGiveUp = 30s;
// A playlist's text must have arrived within this time: a playlist is a few
// kilobytes, and an address that answers with an endless body is no playlist.
constexpr auto kPlaylistReadLimit = 10s;

// What a segment that did not end the playback gave: nothing to play (empty,
// too short, a transport stream without enough audio), or a decode that
// counts: a success or a forgiven failure.
enum class SegmentTaken { Skipped, Played };

// The playback as the decode paths see it, counting the buffers they hand on.
class SoundCounter final : public FrameSink {
public:
    explicit SoundCounter(Playback& playback) : playback_(playback) {}
    bool keep_going() override { return playback_.keep_going(); }
    void take_frame(const AVFrame& frame) override
    {
        ++buffers_;
        playback_.take_frame(frame);
    }
    void reached(StartStep step) override { playback_.reached(step); }
    std::uint64_t buffers() const { return buffers_; }

private:
    Playback& playback_;
    std::uint64_t buffers_ = 0;
};

std::string seconds_text(Clock::duration d)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(d).count());
}

// The longest a segment of `duration` seconds may take to arrive: twice its
// duration and 5 s more. A segment that takes longer could not be played
// without gaps anyway; one that is still arriving then is no segment but a
// live stream.
Clock::duration segment_deadline(float duration)
{
    const double seconds = 2.0 * std::max(1.0, static_cast<double>(duration)) + 5.0;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// An HTTP Range value for a byte range: "first-last".
std::string range_text(const ByteRange& range)
{
    return std::to_string(range.offset) + "-" + std::to_string(range.offset + range.length - 1);
}

// A playlist's text, read within kPlaylistReadLimit.
Result<std::string> read_playlist_text(ByteReader& body)
{
    DeadlineReader limited(body, Clock::now() + kPlaylistReadLimit,
                           "播放列表 " + seconds_text(kPlaylistReadLimit) + " 秒内没有下完");
    return read_body_text(limited);
}

// The body of a segment or init segment: its byte range only, within
// `deadline` of its response.
Result<std::vector<std::uint8_t>> fetch_body(const HttpClient& client, const std::string& url,
                                             const std::optional<ByteRange>& range, Clock::duration deadline)
{
    auto response = http_get(client, url, range ? range_text(*range) : std::string());
    if (!response)
        return Failure{response.error()};
    DeadlineReader limited(*response->body, Clock::now() + deadline,
                           "分片 " + seconds_text(deadline) + " 秒内没有下完");
    Result<std::vector<std::uint8_t>> body = [&] {
        // A server that ignores the range sends the whole resource.
        if (range && response->status != 206) {
            SliceReader slice(limited, range->offset, range->length);
            return download_body(slice);
        }
        if (range) {
            SliceReader slice(limited, 0, range->length);
            return download_body(slice);
        }
        return download_body(limited);
    }();
    if (limited.expired())
        return Failure{"分片 " + seconds_text(deadline) + " 秒内没有下完：不是 HLS 分片"};
    return body;
}

// The longest a segment may take to arrive (segment_deadline of its stated
// duration, or of the target duration).
Clock::duration deadline_of(const MediaSegment& segment, float target_duration)
{
    const float stated = segment.duration && *segment.duration > 0 ? *segment.duration : target_duration;
    return segment_deadline(stated);
}

class HlsPlayback {
public:
    HlsPlayback(const HttpClient& client, Playback& playback)
        : client_(client), playback_(playback), sound_(playback),
          prefetch_(client.settings(),
                    [&playback] { return !playback.is_current() || !playback.no_command_pending(); })
    {
    }

    PlaybackResult run(HttpResponse first, const std::string& url);

private:
    // A third failed segment in a row (not fetched, or not decoded) ends the
    // playback.
    Result<SegmentTaken> play_segment(const MediaSegment& segment);
    // Once a segment has arrived, before it plays: the next one is fetched
    // while it plays; before the last known one of a live playlist plays,
    // the playlist is asked for what follows.
    void fetch_ahead();
    Result<SegmentTaken> decode(const MediaSegment& segment, std::span<const std::uint8_t> bytes);
    // A segment of bare audio (ADTS or MPEG audio, after an ID3 tag or not).
    Result<SegmentTaken> decode_packed(std::span<const std::uint8_t> bytes, SegmentKind kind);
    Result<SegmentTaken> count(SegmentResult decoded);
    // A segment with nothing to play: what the previous one left is dropped.
    SegmentTaken skipped();
    // Where the stream breaks (a discontinuity, another init section, a
    // segment that failed or was skipped), the next segment starts afresh:
    // nothing of the previous one is carried into it.
    void start_afresh();
    // The init section listed at `url` (and `range`), fetched once.
    std::shared_ptr<const std::vector<std::uint8_t>> init_section(const std::string& url,
                                                                  const std::optional<ByteRange>& range);
    // Naps after a reload that failed or brought nothing new, unless `ahead`.
    void reload(bool ahead = false);
    std::string give_up_text(Clock::duration quiet) const;

    const HttpClient& client_;
    Playback& playback_;
    SoundCounter sound_;
    PlaylistInfo playlist_;
    // The address asked on every reload: the one requested (or the variant's,
    // as the master playlist names it), never where a redirect led, since CDN
    // redirects commonly lead to short-lived edge addresses.
    std::string reload_url_;
    // The init sections fetched, newest last (a few: those the queued
    // segments were listed under), each segment decoded behind its own; and
    // the one the previous segment was decoded behind.
    struct InitSection {
        std::string url;
        std::optional<ByteRange> range;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    };
    std::deque<InitSection> inits_;
    std::shared_ptr<const std::vector<std::uint8_t>> decoded_init_;
    // The init section the previous segment was listed under.
    std::optional<std::string> listed_map_url_;
    std::optional<ByteRange> listed_map_range_;
    std::deque<MediaSegment> pending_;
    SegmentMemory queued_;
    KeptDecoder kept_;
    // Consecutive segments of the rendition are one stream: the transport
    // stream's demultiplexer and the kind of bare audio stream go on from
    // one segment to the next, as the decoder in kept_ does.
    TsDemuxState ts_;
    enum class Carried { Nothing, TransportStream, Adts, MpegAudio };
    Carried carried_ = Carried::Nothing;
    SegmentPrefetch prefetch_;  // the segment after the one playing
    Clock::time_point last_activity_;
    // When the playlist was last asked for (the first answer, or a reload).
    Clock::time_point last_reload_;
    // When sound last came, and how long the playback waits for more.
    Clock::time_point last_sound_;
    Clock::duration give_up_{};
    // What went wrong since the last sound, for the give-up text.
    std::optional<std::string> reload_error_;
    std::optional<std::string> segment_error_;
    std::size_t skipped_since_sound_ = 0;
    int failures_ = 0;
};

PlaybackResult HlsPlayback::run(HttpResponse first, const std::string& url)
{
    auto text = read_playlist_text(*first.body);
    if (!text)
        return Failure{text.error()};
    first.body.reset();
    // The playlist's references are relative to where it was found, after
    // any redirect.
    playlist_ = parse_playlist(*text, first.url.empty() ? url : first.url);
    reload_url_ = url;

    if (playlist_.variant_url) {
        const std::string variant = *playlist_.variant_url;
        auto response = http_get(client_, variant);
        if (!response)
            return Failure{response.error()};
        auto variant_text = read_playlist_text(*response->body);
        if (!variant_text)
            return Failure{variant_text.error()};
        playlist_ = parse_playlist(*variant_text, response->url.empty() ? variant : response->url);
        reload_url_ = variant;
    }

    if (playlist_.segments.empty())
        return Failure{"播放列表为空"};
    // A list of stream addresses (an .m3u) gives its entries no duration.
    if (!has_segment_durations(playlist_))
        return Failure{"不是 HLS 播放列表：分片没有时长（#EXTINF）"};
    log_line("HLS " + std::to_string(playlist_.segments.size()) + " 段 目标时长 "
             + shortest_float_text(playlist_.target_duration));

    // A live playlist starts near its end, as a listener expects of live
    // radio; an on-demand one from its start.
    const std::size_t start = playlist_.endlist ? 0 : live_start_index(playlist_);
    if (start > 0)
        log_line("HLS 直播从第 " + std::to_string(start + 1) + " 段开始");
    for (std::size_t index : queued_.take_new(playlist_)) {
        if (index >= start)
            pending_.push_back(std::move(playlist_.segments[index]));
    }
    playlist_.segments.clear();
    give_up_ = std::clamp<Clock::duration>(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(3.0 * playlist_.target_duration)),
        kLeastGiveUp, kMostGiveUp);
    last_activity_ = Clock::now();
    last_sound_ = last_activity_;
    last_reload_ = last_activity_;

    if (playlist_.map_url)
        init_section(*playlist_.map_url, playlist_.map_range);

    if (!playback_.is_current())
        return QuietEnd{};
    for (;;) {
        if (!playback_.no_command_pending())
            return QuietEnd{};
        if (const auto quiet = Clock::now() - last_sound_; quiet > give_up_)
            return Failure{give_up_text(quiet)};
        if (!pending_.empty()) {
            const MediaSegment segment = std::move(pending_.front());
            pending_.pop_front();
            // Decryption is not offered: a key ends the playback before its
            // segments are fetched.
            if (!segment.encryption.empty())
                return Failure{"不支持加密的 HLS：" + segment.encryption};
            const std::uint64_t before = sound_.buffers();
            const Result<SegmentTaken> taken = play_segment(segment);
            if (!taken)
                return Failure{taken.error()};
            if (sound_.buffers() > before) {
                last_sound_ = Clock::now();
                reload_error_.reset();
                segment_error_.reset();
                skipped_since_sound_ = 0;
            } else if (*taken == SegmentTaken::Skipped) {
                ++skipped_since_sound_;
            }
            // On air comes with sound only (Playback::take_frame): a
            // forgiven failure brought none.
            if (*taken == SegmentTaken::Played)
                last_activity_ = Clock::now();
        } else if (playlist_.endlist) {
            // A list none of whose segments could be played says why.
            if (sound_.buffers() == 0 && segment_error_)
                return Failure{*segment_error_};
            return Failure{"直播已结束"};
        } else if (Clock::now() - last_activity_ <= 1s) {
            std::this_thread::sleep_for(250ms);
        } else {
            reload();
        }
        if (!playback_.is_current())
            return QuietEnd{};
    }
}

std::string HlsPlayback::give_up_text(Clock::duration quiet) const
{
    const std::string seconds = seconds_text(quiet);
    if (reload_error_)
        return "直播列表 " + seconds + " 秒刷新失败：" + *reload_error_;
    if (segment_error_)
        return "直播 " + seconds + " 秒没有声音：" + *segment_error_;
    if (skipped_since_sound_ > 0)
        return "直播 " + seconds + " 秒没有声音：分片里没有可播放的音频";
    return "直播 " + seconds + " 秒没有新分片";
}

void HlsPlayback::reload(bool ahead)
{
    last_activity_ = Clock::now();
    last_reload_ = last_activity_;
    auto response = http_get(client_, reload_url_);
    if (!response) {
        reload_error_ = response.error();
        if (!ahead)
            std::this_thread::sleep_for(800ms);
        return;
    }
    auto text = read_playlist_text(*response->body);
    if (text)
        reload_error_.reset();
    else
        reload_error_ = text.error();
    // Each answer's references are relative to where that answer came from.
    const std::string& base = response->url.empty() ? reload_url_ : response->url;
    PlaylistInfo fresh = parse_playlist(text ? std::string_view(*text) : std::string_view(), base);
    // A new init section is fetched now, before its segments are due; the
    // segments already queued keep the one they were listed under.
    if (fresh.map_url)
        init_section(*fresh.map_url, fresh.map_range);
    const std::vector<std::size_t> added = queued_.take_new(fresh);
    for (std::size_t index : added)
        pending_.push_back(std::move(fresh.segments[index]));
    if (added.empty() && !ahead)
        std::this_thread::sleep_for(600ms);
}

void HlsPlayback::fetch_ahead()
{
    if (pending_.empty() && !playlist_.endlist && Clock::now() - last_reload_ >= 1s && playback_.keep_going())
        reload(true);
    if (pending_.empty() || !playback_.keep_going())
        return;
    const MediaSegment& next = pending_.front();
    if (!next.encryption.empty() || (next.range && next.range->length == 0))
        return;
    const Clock::duration deadline = deadline_of(next, playlist_.target_duration);
    prefetch_.start(next, [url = next.url, range = next.range, deadline](const HttpClient& client) {
        return fetch_body(client, url, range, deadline);
    });
}

std::shared_ptr<const std::vector<std::uint8_t>> HlsPlayback::init_section(const std::string& url,
                                                                           const std::optional<ByteRange>& range)
{
    for (const InitSection& held : inits_) {
        if (held.url == url && held.range == range)
            return held.bytes;
    }
    auto body = fetch_body(client_, url, range, segment_deadline(playlist_.target_duration));
    // An init section that cannot be had leaves its segments on their own.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(body ? std::move(*body) : std::vector<std::uint8_t>());
    inits_.push_back(InitSection{url, range, bytes});
    // The segments queued are listed under the last few at most.
    constexpr std::size_t kHeldInits = 3;
    if (inits_.size() > kHeldInits)
        inits_.pop_front();
    return bytes;
}

void HlsPlayback::start_afresh()
{
    kept_.reset();
    ts_ = TsDemuxState{};
    carried_ = Carried::Nothing;
}

SegmentTaken HlsPlayback::skipped()
{
    start_afresh();
    return SegmentTaken::Skipped;
}

Result<SegmentTaken> HlsPlayback::count(SegmentResult decoded)
{
    if (decoded) {
        failures_ = 0;
        return SegmentTaken::Played;
    }
    segment_error_ = decoded.error();
    // What a failed segment left in the decoder is not to be trusted.
    start_afresh();
    if (failures_ >= 2)
        return Failure{decoded.error()};
    ++failures_;
    return SegmentTaken::Played;
}

Result<SegmentTaken> HlsPlayback::play_segment(const MediaSegment& segment)
{
    if (segment.range && segment.range->length == 0)
        return skipped();
    auto body = prefetch_.holds(segment)
                    ? prefetch_.take()
                    : fetch_body(client_, segment.url, segment.range, deadline_of(segment, playlist_.target_duration));
    if (!body) {
        // Cut short by what came after it: the loop ends quietly.
        if (!playback_.keep_going())
            return SegmentTaken::Skipped;
        // A segment that cannot be fetched (gone from a live edge's window,
        // a server error, a time-out) counts like one that cannot be decoded.
        return count(Failure{body.error()});
    }
    playback_.reached(StartStep::FirstSegment);
    fetch_ahead();
    if (segment.discontinuity)
        start_afresh();
    return decode(segment, *body);
}

Result<SegmentTaken> HlsPlayback::decode(const MediaSegment& segment, std::span<const std::uint8_t> bytes)
{
    SegmentKind kind = recognise_segment(bytes);
    // A bare audio stream cut inside a frame may go on with zero bytes,
    // which alone would read as MP4: without an MP4 box at its start, frames
    // of bare audio say what it is.
    if (kind == SegmentKind::Mp4 && !starts_with_mp4_box(bytes) && packed_audio_kind(bytes) != PackedAudio::Unknown)
        kind = SegmentKind::Mp3;
    // A segment listed under another init section is another stream (MP4
    // fragments go on when the new section holds the same bytes).
    if ((segment.map_url != listed_map_url_ || segment.map_range != listed_map_range_) && kind != SegmentKind::Mp4)
        start_afresh();
    listed_map_url_ = segment.map_url;
    listed_map_range_ = segment.map_range;
    switch (kind) {
    case SegmentKind::Skip: return skipped();
    case SegmentKind::TransportStream: {
        if (carried_ != Carried::TransportStream)
            start_afresh();
        const TsAudio audio = demux_ts_audio(bytes, ts_);
        if (audio.bytes.size() <= kMinTsAudio)
            return skipped();
        carried_ = Carried::TransportStream;
        return count(decode_ts_audio(audio, sound_, kept_));
    }
    case SegmentKind::Mp4: {
        // Fragments go on through the kept decoder (its key tells a new
        // track); nothing else of another kind of stream is carried.
        if (carried_ != Carried::Nothing)
            start_afresh();
        const auto init = segment.map_url ? init_section(*segment.map_url, segment.map_range) : nullptr;
        // A new init section starts the decoder afresh.
        if (init && decoded_init_ && init != decoded_init_ && *init != *decoded_init_)
            start_afresh();
        if (init)
            decoded_init_ = init;
        if (!init) {
            if (bytes.size() < kMinSegmentData)
                return skipped();
            return count(decode_segment_media(bytes, "mp4", sound_, kept_));
        }
        std::vector<std::uint8_t> data;
        data.reserve(init->size() + bytes.size());
        data.insert(data.end(), init->begin(), init->end());
        data.insert(data.end(), bytes.begin(), bytes.end());
        if (data.size() < kMinSegmentData)
            return skipped();
        return count(decode_segment_media(data, "mp4", sound_, kept_));
    }
    case SegmentKind::Adts:
    case SegmentKind::Mp3Id3:
    case SegmentKind::Mp3:
        if (bytes.size() < kMinSegmentData)
            return skipped();
        return decode_packed(bytes, kind);
    }
    return skipped();
}

Result<SegmentTaken> HlsPlayback::decode_packed(std::span<const std::uint8_t> bytes, SegmentKind kind)
{
    // The ID3 tag of packed audio is no part of the audio stream.
    const std::span<const std::uint8_t> audio = bytes.subspan(id3_tags_length(bytes));
    const PackedAudio found = packed_audio_kind(audio);
    // A segment goes on from the previous one unless it holds another kind
    // of stream; its first bytes may be the rest of a frame the previous one
    // cut off.
    Carried stream = carried_;
    if ((stream != Carried::Adts && stream != Carried::MpegAudio)
        || (found == PackedAudio::Adts && stream != Carried::Adts)
        || (found == PackedAudio::MpegAudio && stream != Carried::MpegAudio)) {
        if (stream != Carried::Nothing)
            start_afresh();
        stream = found == PackedAudio::Adts       ? Carried::Adts
                 : found == PackedAudio::MpegAudio ? Carried::MpegAudio
                 : kind == SegmentKind::Adts       ? Carried::Adts
                                                   : Carried::Nothing;
    }
    carried_ = stream;
    switch (stream) {
    case Carried::Adts: return count(decode_adts(audio, sound_, kept_));
    case Carried::MpegAudio: return count(decode_mpeg_audio(audio, sound_, kept_));
    default:
        // Anything else is left to the codec library's reader, as a whole
        // segment on its own.
        return count(decode_segment_media(bytes, "mp3", sound_, kept_));
    }
}

}  // namespace

PlaybackResult play_hls(const HttpClient& client, Playback& playback, HttpResponse first, const std::string& url)
{
    HlsPlayback hls(client, playback);
    return hls.run(std::move(first), url);
}

}  // namespace korvane
