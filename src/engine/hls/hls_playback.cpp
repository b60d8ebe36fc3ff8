#include "engine/hls/hls_playback.h"

#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "engine/hls/adts_decode.h"
#include "engine/net/download_body.h"
#include "engine/hls/hls_playlist.h"
#include "engine/hls/hls_segment.h"
#include "engine/hls/segment_memory.h"
#include "engine/decode/media_decoder.h"
#include "engine/decode/media_source.h"
#include "engine/hls/ts_demux.h"
#include "base/log.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What a segment that did not end the playback gave: nothing to play (empty,
// too short, a transport stream without enough audio), or a decode that
// counts: a success or a forgiven failure.
enum class SegmentTaken { Skipped, Played };

SegmentResult decode_in_memory(std::span<const std::uint8_t> data, std::string_view hint, Playback& playback)
{
    MemorySource source(data);
    auto end = decode_media(source, hint, playback);
    if (!end)
        return Failure{end.error()};
    return SegmentDecoded{};
}

class HlsPlayback {
public:
    HlsPlayback(const HttpClient& client, Playback& playback) : client_(client), playback_(playback) {}

    PlaybackResult run(HttpResponse first, const std::string& url);

private:
    // A failed fetch, or a third failed decode in a row, ends the playback.
    Result<SegmentTaken> play_segment(const std::string& url);
    Result<SegmentTaken> count(SegmentResult decoded);
    void reload();

    const HttpClient& client_;
    Playback& playback_;
    PlaylistInfo playlist_;
    std::string reload_url_;
    std::optional<std::vector<std::uint8_t>> init_segment_;
    std::deque<std::string> pending_;
    SegmentMemory queued_;
    Clock::time_point last_activity_;
    int failures_ = 0;
};

PlaybackResult HlsPlayback::run(HttpResponse first, const std::string& url)
{
    auto text = read_body_text(*first.body);
    if (!text)
        return Failure{text.error()};
    first.body.reset();
    playlist_ = parse_playlist(*text, url);
    reload_url_ = url;

    if (playlist_.variant_url) {
        const std::string variant = *playlist_.variant_url;
        auto response = http_get(client_, variant);
        if (!response)
            return Failure{response.error()};
        auto variant_text = read_body_text(*response->body);
        if (!variant_text)
            return Failure{variant_text.error()};
        playlist_ = parse_playlist(*variant_text, variant);
        reload_url_ = variant;
    }

    if (playlist_.segments.empty())
        return Failure{"播放列表为空"};
    log_line("HLS " + std::to_string(playlist_.segments.size()) + " 段 目标时长 "
             + shortest_float_text(playlist_.target_duration));

    for (auto& segment : queued_.take_new(playlist_))
        pending_.push_back(std::move(segment));
    playlist_.segments.clear();
    last_activity_ = Clock::now();

    if (playlist_.map_url) {
        if (auto response = http_get(client_, *playlist_.map_url)) {
            auto body = download_body(*response->body);
            init_segment_ = body ? std::move(*body) : std::vector<std::uint8_t>();
        }
    }

    if (!playback_.is_current())
        return QuietEnd{};
    for (;;) {
        if (!playback_.no_command_pending())
            return QuietEnd{};
        if (!pending_.empty()) {
            const std::string segment = std::move(pending_.front());
            pending_.pop_front();
            const Result<SegmentTaken> taken = play_segment(segment);
            if (!taken)
                return Failure{taken.error()};
            if (*taken == SegmentTaken::Played) {
                playback_.mark_on_air();
                last_activity_ = Clock::now();
            }
        } else if (playlist_.endlist) {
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

void HlsPlayback::reload()
{
    last_activity_ = Clock::now();
    auto response = http_get(client_, reload_url_);
    if (!response) {
        std::this_thread::sleep_for(800ms);
        return;
    }
    auto text = read_body_text(*response->body);
    const PlaylistInfo fresh = parse_playlist(text ? std::string_view(*text) : std::string_view(), reload_url_);
    const std::vector<std::string> added = queued_.take_new(fresh);
    pending_.insert(pending_.end(), added.begin(), added.end());
    if (added.empty())
        std::this_thread::sleep_for(600ms);
}

Result<SegmentTaken> HlsPlayback::count(SegmentResult decoded)
{
    if (decoded) {
        failures_ = 0;
        return SegmentTaken::Played;
    }
    if (failures_ >= 2)
        return Failure{decoded.error()};
    ++failures_;
    return SegmentTaken::Played;
}

Result<SegmentTaken> HlsPlayback::play_segment(const std::string& url)
{
    auto response = http_get(client_, url);
    if (!response)
        return Failure{response.error()};
    auto body = download_body(*response->body);
    if (!body)
        return Failure{body.error()};
    response->body.reset();
    playback_.reached(StartStep::FirstSegment);
    const std::vector<std::uint8_t>& bytes = *body;

    const SegmentKind kind = recognise_segment(bytes);
    switch (kind) {
    case SegmentKind::Skip: return SegmentTaken::Skipped;
    case SegmentKind::TransportStream: {
        const TsAudio audio = demux_ts_audio(bytes);
        if (audio.bytes.size() <= kMinTsAudio)
            return SegmentTaken::Skipped;
        return count(decode_ts_audio(audio, playback_));
    }
    case SegmentKind::Mp4: {
        if (!init_segment_) {
            if (bytes.size() < kMinSegmentData)
                return SegmentTaken::Skipped;
            return count(decode_in_memory(bytes, "mp4", playback_));
        }
        std::vector<std::uint8_t> data;
        data.reserve(init_segment_->size() + bytes.size());
        data.insert(data.end(), init_segment_->begin(), init_segment_->end());
        data.insert(data.end(), bytes.begin(), bytes.end());
        if (data.size() < kMinSegmentData)
            return SegmentTaken::Skipped;
        return count(decode_in_memory(data, "mp4", playback_));
    }
    case SegmentKind::Adts:
        if (bytes.size() < kMinSegmentData)
            return SegmentTaken::Skipped;
        return count(decode_adts(bytes, playback_));
    case SegmentKind::Mp3Id3:
    case SegmentKind::Mp3:
        if (bytes.size() < kMinSegmentData)
            return SegmentTaken::Skipped;
        return count(decode_in_memory(bytes, "mp3", playback_));
    }
    return SegmentTaken::Skipped;
}

}  // namespace

PlaybackResult play_hls(const HttpClient& client, Playback& playback, HttpResponse first, const std::string& url)
{
    HlsPlayback hls(client, playback);
    return hls.run(std::move(first), url);
}

}  // namespace korvane
