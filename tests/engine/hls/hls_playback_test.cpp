// The HLS playback against a local server: live playlists that slide, an
// on-demand one that ends, master playlists, every segment kind and the
// failure rules.
#include "engine/hls/hls_playback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "engine/audio_command.h"
#include "engine/audio_worker.h"
#include "engine/net/http_client.h"
#include "engine/playback.h"
#include "engine/shared_audio_state.h"
#include "engine/test_server.h"
#include "engine/media_fixtures.h"
#include "engine/web_server.h"
#include "support/data_folder.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::TestServer;
using Bytes = std::vector<std::uint8_t>;

void write_file(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class HlsPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& entry : std::filesystem::directory_iterator(testing::media_dir()))
            std::filesystem::copy(entry.path(), root_.path() / entry.path().filename());
        drainer_ = std::thread([this] {
            while (!stop_drain_) {
                // While the output is held it takes nothing, as a stalled
                // device would, and the ring stays full.
                if (!hold_output_) {
                    std::lock_guard lock(shared_.ring_lock);
                    drained_ += shared_.ring.size();
                    if (keep_sound_) {
                        while (shared_.ring.size() > 0)
                            kept_sound_.push_back(shared_.ring.pop_front_or_zero());
                    }
                    shared_.ring.clear();
                }
                std::this_thread::sleep_for(5ms);
            }
        });
    }

    void TearDown() override
    {
        stop_drain_ = true;
        drainer_.join();
    }

    void serve(const std::string& config) { server_.emplace(root_.path(), config); }

    // Plays `path` until it ends; when `until` is given, a stop request is
    // made once it holds (or after `limit`).
    PlaybackResult play(const std::string& path, std::function<bool()> until = {},
                        std::chrono::seconds limit = 20s)
    {
        return play_url(server_->url(path), std::move(until), limit);
    }

    PlaybackResult play_url(const std::string& url, std::function<bool()> until = {},
                            std::chrono::seconds limit = 20s, const HttpClient* client = nullptr)
    {
        shared_.generation = 1;
        Playback playback(shared_, commands_, 1);
        std::atomic<bool> done{false};
        std::thread stopper;
        if (until) {
            stopper = std::thread([&] {
                const auto deadline = std::chrono::steady_clock::now() + limit;
                while (!done && !until() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(20ms);
                shared_.generation.fetch_add(1);
                // A stop empties the ring in the engine; here the output
                // takes it again.
                hold_output_ = false;
            });
        }
        PlaybackResult result = play_stream(client ? *client : client_, playback, url);
        done = true;
        if (stopper.joinable())
            stopper.join();
        return result;
    }

    // What the drainer kept, and what the ring still holds.
    std::vector<float> taken_sound()
    {
        std::lock_guard lock(shared_.ring_lock);
        while (shared_.ring.size() > 0)
            kept_sound_.push_back(shared_.ring.pop_front_or_zero());
        return kept_sound_;
    }

    // Floats the playback put into the ring: taken so far plus still held.
    std::size_t sound_floats()
    {
        std::lock_guard lock(shared_.ring_lock);
        return drained_ + shared_.ring.size();
    }

    std::string log_text() const { return testing::read_text(data_.log); }

    static std::string vod(const std::vector<std::string>& segments, const std::string& head = "")
    {
        std::string text = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n" + head;
        for (const auto& s : segments)
            text += "#EXTINF:0.5,\n" + s + "\n";
        return text + "#EXT-X-ENDLIST\n";
    }

    // A text as the inside of a JSON string.
    static std::string escaped(const std::string& text)
    {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\\n") : c == '"' ? std::string("\\\"") : std::string(1, c);
        return out;
    }

    static std::string config_with_text(const std::string& path, const std::string& text)
    {
        return "{\"files\": {\"" + path + "\": {\"text\": \"" + escaped(text) + "\"}}}";
    }

    TempDir root_;
    testing::DataFolder data_;
    SharedAudioState shared_;
    AudioCommandChannel commands_;
    HttpClient client_;
    // One that gives up on a silent server after 1.5 s instead of 15 s.
    HttpClient quick_client_{[] {
        HttpClientSettings settings;
        settings.read_timeout = 1500ms;
        return settings;
    }()};
    std::optional<TestServer> server_;
    std::thread drainer_;
    std::atomic<bool> stop_drain_{false};
    std::atomic<std::size_t> drained_{0};  // floats taken from the ring
    // Set before a playback: the drainer keeps what it takes, in order.
    std::atomic<bool> keep_sound_{false};
    std::atomic<bool> hold_output_{false};
    std::vector<float> kept_sound_;  // ring_lock, then the test's once the playback has ended
};

// Never, for play(): the playback must end by itself within the limit.
bool never()
{
    return false;
}

TEST_F(HlsPlaybackTest, LivePlaylistSlidingByOneQueuesEachNewSegmentOnce)
{
    serve(R"({"live": {"/live.m3u8": {"segment_file": "tone.ts", "window": 3, "prefix": "/seg", "ext": ".ts"}}})");
    const auto result = play("/live.m3u8", [&] { return server_->count("/live.m3u8") >= 5; });
    EXPECT_TRUE(result.ok()) << result.failure().value_or("");

    const auto requests = server_->requests();
    std::vector<std::string> segments;
    for (const auto& r : requests)
        if (r != "/live.m3u8")
            segments.push_back(r);
    // Three from the first answer, then one new URL per reload, in order.
    ASSERT_GE(segments.size(), 6u);
    for (std::size_t i = 0; i < segments.size(); ++i)
        EXPECT_EQ(segments[i], "/seg" + std::to_string(i) + ".ts");
    EXPECT_NE(log_text().find("HLS 3 段 目标时长 1\n"), std::string::npos) << log_text();
    EXPECT_GT(sound_floats(), 0u);
    EXPECT_TRUE(shared_.on_air);
}

// A playlist that only grows, longer than any fixed memory of recent URLs:
// every reload lists every segment from the first, and none is fetched twice,
// whether the playlist numbers its segments or not.
TEST_F(HlsPlaybackTest, GrowingEventPlaylistPlaysEachSegmentOnce)
{
    for (const char* sequence : {"true", "false"}) {
        serve(std::string(R"({"live": {"/event.m3u8": {"segment_file": "tone.ts", "window": 25, "limit": 28,
                             "event": true, "sequence": )") + sequence + R"(, "prefix": "/ev", "ext": ".ts"}}})");
        const auto result = play("/event.m3u8", [&] { return server_->count("/event.m3u8") >= 5; });
        EXPECT_TRUE(result.ok()) << result.failure().value_or("");
        std::vector<std::string> segments;
        for (const auto& r : server_->requests())
            if (r != "/event.m3u8")
                segments.push_back(r);
        // Live: from three target durations before the end (of the 25 the
        // first answer lists), then each new one.
        ASSERT_EQ(segments.size(), 6u) << "sequence " << sequence;
        for (std::size_t i = 0; i < segments.size(); ++i)
            EXPECT_EQ(segments[i], "/ev" + std::to_string(22 + i) + ".ts") << "sequence " << sequence;
        server_.reset();
    }
}

// A reload that fails keeps a live playback going, for a few seconds as for
// a good part of the give-up time: it is tried again, and the segments of the
// next answer play.
TEST_F(HlsPlaybackTest, FailingReloadIsRetriedAndPlaybackGoesOn)
{
    for (int failing : {2, 5}) {
        std::string missing;
        for (int i = 1; i <= failing; ++i)
            missing += (i > 1 ? "," : "") + std::to_string(i);
        serve(R"({"live": {"/live.m3u8": {"segment_file": "tone.ts", "window": 2, "missing": [)" + missing
              + R"(], "prefix": "/seg", "ext": ".ts"}}})");
        const std::string next = "/seg" + std::to_string(failing + 1) + ".ts";
        const auto result = play("/live.m3u8", [&] { return server_->count(next) == 1; }, 40s);
        EXPECT_TRUE(result.ok()) << result.failure().value_or("");
        // The reloads answered 404, then the list had moved on.
        EXPECT_GE(server_->count("/live.m3u8"), static_cast<std::size_t>(failing + 2));
        EXPECT_EQ(server_->count("/seg0.ts"), 1u);
        EXPECT_EQ(server_->count("/seg1.ts"), 1u);
        EXPECT_EQ(server_->count(next), 1u) << failing;
        EXPECT_TRUE(shared_.on_air);
        server_.reset();
    }
}

TEST_F(HlsPlaybackTest, OnDemandPlaylistPlaysEverySegmentThenEnds)
{
    serve(config_with_text("/vod.m3u8", vod({"tone.ts", "/tone.ts", "tone.ts"})));
    const auto result = play("/vod.m3u8");
    EXPECT_EQ(result.failure(), "直播已结束");
    EXPECT_EQ(server_->count("/tone.ts"), 3u);
    EXPECT_GT(sound_floats(), 48000u);
    EXPECT_TRUE(shared_.on_air);
    EXPECT_FALSE(shared_.tuning);
    EXPECT_NE(log_text().find("开始出声 aac 2ch 44100Hz"), std::string::npos);
}

TEST_F(HlsPlaybackTest, MasterPlaylistFollowsItsVariantAndReloadsTheVariant)
{
    serve(R"({"files": {"/master.m3u8": {"text": "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nlow.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=2\n/radio/live.m3u8\n"}},
             "live": {"/radio/live.m3u8": {"segment_file": "tone.ts", "window": 2, "prefix": "/radio/s", "ext": ".ts"}}})");
    const auto result = play("/master.m3u8", [&] { return server_->count("/radio/live.m3u8") >= 3; });
    EXPECT_TRUE(result.ok()) << result.failure().value_or("");
    EXPECT_EQ(server_->count("/master.m3u8"), 1u);
    EXPECT_EQ(server_->count("/low.m3u8"), 0u);
    EXPECT_GE(server_->count("/radio/live.m3u8"), 3u);
    EXPECT_EQ(server_->count("/radio/s0.ts"), 1u);
    EXPECT_EQ(server_->count("/radio/s2.ts"), 1u);
}

TEST_F(HlsPlaybackTest, FragmentedMp4PlaysBehindItsInitSegment)
{
    serve("{}");
    const auto result = play("/fmp4.m3u8");
    EXPECT_EQ(result.failure(), "直播已结束");
    EXPECT_EQ(server_->count("/init.mp4"), 1u);
    EXPECT_GT(sound_floats(), 2 * 48000u);
    EXPECT_NE(log_text().find("开始出声 mp4 2ch 44100Hz"), std::string::npos) << log_text();
}

TEST_F(HlsPlaybackTest, Id3TaggedAndBareAdtsSegmentsPlay)
{
    serve(config_with_text("/aac.m3u8", vod({"id3.aac", "tone.aac"})));
    const auto result = play("/aac.m3u8");
    EXPECT_EQ(result.failure(), "直播已结束");
    // Both on the ADTS path, the ID3 tag passed over (packed audio is one
    // stream from segment to segment; the tagged one used to be probed on
    // its own).
    const std::string log = log_text();
    EXPECT_EQ(log.find("开始出声 mp3"), std::string::npos) << log;
    const auto first = log.find("开始出声 aac 2ch 44100Hz");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("开始出声 aac 2ch 44100Hz", first + 1), std::string::npos) << log;
    EXPECT_GT(sound_floats(), 48000u);
}

TEST_F(HlsPlaybackTest, Mp3SegmentsPlay)
{
    serve(config_with_text("/mp3.m3u8", vod({"tone.mp3", "tone.mp3"})));
    const auto result = play("/mp3.m3u8");
    EXPECT_EQ(result.failure(), "直播已结束");
    EXPECT_NE(log_text().find("开始出声 mp3 2ch 44100Hz"), std::string::npos) << log_text();
    EXPECT_GT(sound_floats(), 48000u);
}

TEST_F(HlsPlaybackTest, TwoBadSegmentsAreForgivenBeforeAGoodOne)
{
    serve(config_with_text("/p.m3u8", vod({"bad.bin?1", "bad.bin?2", "tone.ts", "bad.bin?3", "bad.bin?4"})));
    const auto result = play("/p.m3u8");
    EXPECT_EQ(result.failure(), "直播已结束");
    EXPECT_EQ(server_->count("/tone.ts"), 1u);
    EXPECT_EQ(server_->count("/bad.bin?4"), 1u);
    EXPECT_GT(sound_floats(), 0u);
}

// Forgiven segments that brought no sound (refused or failed fetches, decode
// failures) do not put the request on air: it is still tuning when the
// playback ends, so the status poll counts it as a dead station.
TEST_F(HlsPlaybackTest, ForgivenFailuresWithoutSoundLeaveTheRequestTuning)
{
    struct Case {
        const char* what;
        std::vector<std::string> segments;
    };
    const Case cases[] = {
        {"undecodable", {"bad.bin?1", "bad.bin?2"}},
        {"refused", {"/status/403?1", "/status/403?2"}},
        {"one of each", {"/status/403", "bad.bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(config_with_text("/p.m3u8", vod(c.segments)));
        shared_.tuning = true;
        shared_.on_air = false;
        std::atomic<bool> ever_on_air{false};
        const auto result = play("/p.m3u8", [&] {
            ever_on_air = ever_on_air || shared_.on_air.load();
            return false;
        });
        EXPECT_TRUE(result.failure());
        EXPECT_FALSE(ever_on_air.load() || shared_.on_air.load());
        EXPECT_TRUE(shared_.tuning.load());
        EXPECT_EQ(sound_floats(), 0u);
        server_.reset();
    }
}

TEST_F(HlsPlaybackTest, ThreeBadSegmentsInARowEndWithTheThirdsText)
{
    serve(config_with_text("/p.m3u8", vod({"bad.bin?1", "bad.bin?2", "bad.bin?3", "tone.ts"})));
    const auto result = play("/p.m3u8");
    ASSERT_TRUE(result.failure());
    EXPECT_EQ(result.failure()->rfind("无法识别的流：", 0), 0u) << result.failure().value_or("");
    EXPECT_EQ(server_->count("/bad.bin?3"), 1u);
    // The good one may have been fetched while the third was decoded; it
    // was not played.
    EXPECT_EQ(sound_floats(), 0u);
}

// A segment that cannot be fetched is a bad segment like one that cannot be
// decoded: forgiven, and the ones after it play. Each is fetched while the
// one before it plays, and counts all the same.
struct UnfetchedCase {
    const char* name;
    const char* reference;  // of the segment between two good ones
};

void PrintTo(const UnfetchedCase& c, std::ostream* os) { *os << c.name; }

class HlsUnfetchedSegment : public HlsPlaybackTest, public ::testing::WithParamInterface<UnfetchedCase> {};

TEST_P(HlsUnfetchedSegment, IsForgivenAndTheNextOnePlays)
{
    // What one good segment gives.
    serve(config_with_text("/one.m3u8", vod({"tone.ts"})));
    ASSERT_EQ(play_url(server_->url("/one.m3u8"), {}, 20s, &quick_client_).failure(), "直播已结束");
    const std::size_t one = sound_floats();
    ASSERT_GT(one, 0u);
    server_.reset();

    const std::string list = vod({"tone.ts?1", GetParam().reference, "tone.ts?3", "tone.ts?4"});
    serve(R"({"files": {"/gone.ts": {"status": 404}, "/p.m3u8": {"text": ")" + escaped(list) + R"("}}})");
    const auto result = play_url(server_->url("/p.m3u8"), {}, 20s, &quick_client_);
    EXPECT_EQ(result.failure(), "直播已结束");
    EXPECT_EQ(server_->count("/tone.ts?3"), 1u);
    EXPECT_EQ(server_->count("/tone.ts?4"), 1u);
    // Three good segments heard, not one.
    EXPECT_GT(static_cast<double>(sound_floats() - one), 2.5 * static_cast<double>(one));
    EXPECT_TRUE(shared_.on_air);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HlsUnfetchedSegment,
    ::testing::Values(UnfetchedCase{"NotFound", "gone.ts"}, UnfetchedCase{"ServerError", "/status/503"},
                      UnfetchedCase{"NoAnswerInTime", "/stall-headers?seconds=30"},
                      UnfetchedCase{"CutBeforeItsFirstByte", "/file/tone.ts?bytes=0&claim=99999"}),
    [](const auto& info) { return std::string(info.param.name); });

// Three bad segments in a row end the playback with the third's text, however
// each went bad; a good one between them starts the count afresh.
TEST_F(HlsPlaybackTest, ThreeBadSegmentsInARowEndItHoweverEachWentBad)
{
    const struct {
        std::vector<std::string> segments;
        std::optional<std::string> failure;  // the text, or how it starts
        bool prefix;
    } cases[] = {
        {{"gone.ts?1", "/status/500", "gone.ts?3", "tone.ts"}, "HTTP 404", false},
        {{"bad.bin", "gone.ts", "/status/502", "tone.ts"}, "HTTP 502", false},
        {{"gone.ts", "/status/500", "bad.bin", "tone.ts"}, "无法识别的流：", true},
        {{"gone.ts?1", "gone.ts?2", "tone.ts", "gone.ts?3", "bad.bin", "tone.ts?2"}, "直播已结束", false},
    };
    for (const auto& c : cases) {
        serve(R"({"files": {"/gone.ts": {"status": 404}, "/p.m3u8": {"text": ")" + escaped(vod(c.segments))
              + R"("}}})");
        const auto result = play("/p.m3u8");
        ASSERT_TRUE(result.failure()) << c.segments.front();
        if (c.prefix)
            EXPECT_EQ(result.failure()->rfind(*c.failure, 0), 0u) << *result.failure();
        else
            EXPECT_EQ(result.failure(), c.failure);
        server_.reset();
    }
}

// A live edge that answers 404 for a segment that has just left its window:
// the playback goes on with the next.
TEST_F(HlsPlaybackTest, LiveSegmentGoneFromTheEdgeIsSkipped)
{
    serve(R"({"files": {"/seg3.ts": {"status": 404}},
              "live": {"/live.m3u8": {"segment_file": "tone.ts", "window": 3, "prefix": "/seg", "ext": ".ts"}}})");
    const auto result = play("/live.m3u8", [&] { return server_->count("/seg6.ts") == 1; }, 30s);
    EXPECT_TRUE(result.ok()) << result.failure().value_or("");
    EXPECT_EQ(server_->count("/seg3.ts"), 1u);
    EXPECT_EQ(server_->count("/seg6.ts"), 1u) << "the playback did not go past the missing segment";
    EXPECT_TRUE(shared_.on_air);
}

// An on-demand list none of whose segments could be fetched ends with why.
TEST_F(HlsPlaybackTest, ListWhoseOnlySegmentIsMissingEndsWithItsStatus)
{
    serve(config_with_text("/p.m3u8", vod({"gone.ts"})));
    EXPECT_EQ(play("/p.m3u8").failure(), "HTTP 404");
}

// Encrypted segments are not played: the playback ends when it reaches the
// first, before fetching it, with a text that names the method. Segments
// before the key, or under METHOD=NONE, play.
TEST_F(HlsPlaybackTest, EncryptedSegmentsEndThePlaybackAtOnce)
{
    const std::string key = "#EXT-X-KEY:METHOD=AES-128,URI=\"key.bin\",IV=0x00000000000000000000000000000001\n";
    const struct {
        std::string list;
        std::string failure;
        bool sound;
    } cases[] = {
        {vod({"tone.ts?1", "tone.ts?2"}, key), "不支持加密的 HLS：AES-128", false},
        {vod({"tone.ts?1", "tone.ts?2"}, "#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"skd://k\",KEYFORMAT=\"identity\"\n"),
         "不支持加密的 HLS：SAMPLE-AES", false},
        {"#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.5,\ntone.ts?0\n" + key + "#EXTINF:0.5,\ntone.ts?1\n",
         "不支持加密的 HLS：AES-128", true},
        {vod({"tone.ts?1", "tone.ts?2"}, "#EXT-X-KEY:METHOD=NONE\n"), "直播已结束", true},
    };
    for (const auto& c : cases) {
        serve(config_with_text("/p.m3u8", c.list));
        const std::size_t before = sound_floats();
        EXPECT_EQ(play("/p.m3u8").failure(), c.failure) << c.list;
        EXPECT_EQ(sound_floats() > before, c.sound) << c.list;
        // The first segment under the key is never fetched.
        EXPECT_EQ(server_->count("/tone.ts?1"), c.failure == "直播已结束" ? 1u : 0u) << c.list;
        EXPECT_EQ(server_->count("/key.bin"), 0u);
        server_.reset();
    }
}

// The threads of this process.
std::size_t thread_count()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// Six seconds of the tone in one transport-stream segment: more than the
// ring holds.
void write_long_segment(const std::filesystem::path& dir)
{
    std::ifstream in(dir / "tone.ts", std::ios::binary);
    const Bytes tone((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes joined;
    for (int i = 0; i < 12; ++i)
        joined.insert(joined.end(), tone.begin(), tone.end());
    write_file(dir / "long.ts", joined);
}

// The next segment is fetched while the current one plays: with an output
// that takes nothing, the first segment's sound fills the ring and stays
// there, and the second is asked for all the same.
TEST_F(HlsPlaybackTest, NextSegmentIsFetchedWhileTheCurrentOnePlays)
{
    write_long_segment(root_.path());
    serve(config_with_text("/p.m3u8", vod({"long.ts", "tone.ts?next"})));
    hold_output_ = true;
    const auto result = play("/p.m3u8", [&] { return server_->count("/tone.ts?next") == 1; }, 15s);
    EXPECT_TRUE(result.ok()) << result.failure().value_or("");
    EXPECT_EQ(server_->count("/tone.ts?next"), 1u) << "the next segment was not asked for while the first played";
}

// A live playlist whose last known segment is about to play is asked for what
// follows, so that the next one too is fetched while it plays (over a link
// slow enough that a second has passed since the playlist came).
TEST_F(HlsPlaybackTest, LivePlaylistIsAskedForMoreBeforeItsLastKnownSegmentPlays)
{
    write_long_segment(root_.path());
    serve(R"({"link": {"latency": 1.1},
              "live": {"/live.m3u8": {"segment_file": "long.ts", "window": 1, "prefix": "/seg", "ext": ".ts"}}})");
    hold_output_ = true;
    const auto result = play("/live.m3u8", [&] { return server_->count("/seg1.ts") == 1; }, 20s);
    EXPECT_TRUE(result.ok()) << result.failure().value_or("");
    EXPECT_EQ(server_->count("/live.m3u8"), 2u);
    EXPECT_EQ(server_->count("/seg1.ts"), 1u) << "the next segment was not asked for while the first played";
}

// A segment being fetched ahead from a server that does not answer is given
// up at once on a stop, and its thread with it.
// The playlist read ahead, just before the last known segment plays, may
// name another init section; the segment already fetched is still decoded
// behind the one it was listed under. Here the later init section is no
// init section at all, so the segments listed under it fail, and the
// playback ends after three of them; the three listed under the first one
// play whole. (The last of them used to be decoded behind the new one and
// failed.)
TEST_F(HlsPlaybackTest, SegmentFetchedBeforeAReloadPlaysBehindItsOwnInitSection)
{
    // Every answer comes 0.4 s after its request, so that the last known
    // segment is due more than a second after the first playlist.
    serve(R"({"link": {"latency": 0.4},
              "live": {"/live.m3u8": {"segment_files": ["seam_fmp40.m4s", "seam_fmp41.m4s", "seam_fmp42.m4s"],
                                      "window": 3, "prefix": "/f", "ext": ".m4s", "target": 2, "duration": "2.0",
                                      "maps": ["/seam_init.mp4", "/bad.bin"]}}})");
    const auto result = play("/live.m3u8", never, 30s);
    EXPECT_TRUE(result.failure().has_value());
    EXPECT_EQ(server_->count("/seam_init.mp4"), 1u);
    EXPECT_EQ(server_->count("/bad.bin"), 1u);
    const double seconds = static_cast<double>(sound_floats()) / (2.0 * shared_.output_rate.load());
    EXPECT_GT(seconds, 5.5) << log_text();
    EXPECT_LT(seconds, 6.5);
}

TEST_F(HlsPlaybackTest, StopEndsAFetchAheadAtOnceAndLeavesNoThread)
{
    write_long_segment(root_.path());
    serve(config_with_text("/p.m3u8", vod({"long.ts", "/stall-headers?seconds=30"})));
    const std::size_t threads = thread_count();
    hold_output_ = true;
    std::chrono::steady_clock::time_point stopped;
    const auto result = play("/p.m3u8", [&] {
        const bool asked = server_->count("/stall-headers?seconds=30") == 1;
        if (asked)
            stopped = std::chrono::steady_clock::now();
        return asked;
    }, 15s);
    const auto ended = std::chrono::steady_clock::now();
    EXPECT_TRUE(result.ok()) << result.failure().value_or("");
    ASSERT_EQ(server_->count("/stall-headers?seconds=30"), 1u) << "the next segment was not fetched ahead";
    // Well before the server's 30 s, or the client's own 15 s time-out.
    EXPECT_LT(ended - stopped, 5s) << "the stop waited for the stalled fetch";
    EXPECT_EQ(thread_count(), threads);
}

// A segment that cannot be fetched ahead counts like any bad segment: three
// in a row end the playback, each fetched while the one before was handled.
TEST_F(HlsPlaybackTest, FailuresOfFetchesAheadCount)
{
    write_long_segment(root_.path());
    serve(config_with_text("/p.m3u8", vod({"long.ts", "gone.ts?1", "gone.ts?2", "gone.ts?3", "tone.ts"})));
    EXPECT_EQ(play("/p.m3u8").failure(), "HTTP 404");
    EXPECT_EQ(server_->count("/gone.ts?3"), 1u);
    EXPECT_EQ(server_->count("/tone.ts"), 0u);
}

TEST_F(HlsPlaybackTest, SegmentCutOffMidBodyIsStillDecoded)
{
    serve(R"({"files": {"/p.m3u8": {"text": "#EXTM3U\n#EXTINF:1,\ncut.ts\n#EXT-X-ENDLIST\n"},
                        "/cut.ts": {"file": "tone.ts", "claim": 999999}}})");
    EXPECT_EQ(play("/p.m3u8").failure(), "直播已结束");
    EXPECT_GT(sound_floats(), 0u);
    EXPECT_TRUE(shared_.on_air);
}

TEST_F(HlsPlaybackTest, PlaylistWithoutSegmentsIsEmpty)
{
    serve(config_with_text("/empty.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXT-X-ENDLIST\n"));
    EXPECT_EQ(play("/empty.m3u8").failure(), "播放列表为空");
    EXPECT_EQ(log_text().find("HLS "), std::string::npos);
}

TEST_F(HlsPlaybackTest, AbsurdlyLargePlaylistIsRejected)
{
    std::string huge = "#EXTM3U\n";
    while (huge.size() < 5 * 1024 * 1024)
        huge += "#EXTINF:1,\nsegment-with-a-long-name-" + std::to_string(huge.size()) + ".ts\n";
    {
        std::ofstream out(root_.path() / "huge.m3u8", std::ios::binary);
        out << huge;
    }
    serve("{}");
    const auto result = play("/huge.m3u8");
    ASSERT_TRUE(result.failure());
    EXPECT_EQ(result.failure()->rfind("body larger than", 0), 0u) << result.failure().value_or("");
    EXPECT_EQ(server_->requests().size(), 1u);
}

TEST_F(HlsPlaybackTest, VariantThatCannotBeFetchedEndsWithItsText)
{
    serve(config_with_text("/master.m3u8", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nmissing.m3u8\n"));
    EXPECT_EQ(play("/master.m3u8").failure(), "HTTP 404");
}

TEST_F(HlsPlaybackTest, SkippedSegmentsAreNotFailures)
{
    write_file(root_.path() / "tiny.bin", Bytes(100, 0x33));
    write_file(root_.path() / "empty.bin", {});
    serve(config_with_text("/p.m3u8", vod({"bad.bin?1", "bad.bin?2", "tiny.bin", "empty.bin", "tone.ts"})));
    EXPECT_EQ(play("/p.m3u8").failure(), "直播已结束");
    EXPECT_EQ(server_->count("/tone.ts"), 1u);
}

// Behind redirects (a master playlist moved, its variant on an edge host),
// every reference resolves against the address that answered; reloads ask
// the variant's own address again, through its redirect.
TEST_F(HlsPlaybackTest, PlaylistsBehindRedirectsResolveAgainstWhereTheyWereFound)
{
    serve(R"({"files": {"/old/master.m3u8": {"redirect": "/cdn/master.m3u8"},
                        "/cdn/master.m3u8": {"text": "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nradio/live.m3u8\n"},
                        "/cdn/radio/live.m3u8": {"redirect": "/edge/radio/live.m3u8"}},
             "live": {"/edge/radio/live.m3u8": {"segment_file": "tone.ts", "window": 2, "prefix": "s",
                                                "ext": ".ts", "base": "/edge/radio/"}}})");
    const auto result = play("/old/master.m3u8", [&] { return server_->count("/edge/radio/live.m3u8") >= 3; });
    EXPECT_TRUE(result.ok()) << result.failure().value_or("");
    EXPECT_EQ(server_->count("/old/master.m3u8"), 1u);
    EXPECT_GE(server_->count("/cdn/radio/live.m3u8"), 3u);
    EXPECT_EQ(server_->count("/edge/radio/s0.ts"), 1u);
    EXPECT_EQ(server_->count("/edge/radio/s2.ts"), 1u);
    EXPECT_TRUE(shared_.on_air);
}

// Tokened CDN addresses sign the playlist's query, slashes and all (base64):
// its segments are still found beside the playlist, on a real web server
// that ignores the query.
TEST_F(HlsPlaybackTest, SlashesInThePlaylistsQueryAreNoPartOfItsPath)
{
    if (!testing::WebServer::available())
        GTEST_SKIP() << "lighttpd is not installed (tools/install-deps.sh --test installs it)";
    TempDir docroot;
    std::filesystem::create_directory(docroot.path() / "hls");
    std::filesystem::copy(root_.path() / "tone.ts", docroot.path() / "hls" / "tone.ts");
    std::ofstream(docroot.path() / "hls" / "index.m3u8") << vod({"tone.ts", "tone.ts?n=2"});
    testing::WebServer web(docroot.path());
    EXPECT_EQ(play_url(web.url("/hls/index.m3u8?token=ab/cd+ef/gh==&e=1")).failure(), "直播已结束");
    EXPECT_GT(sound_floats(), 48000u);
    web.stop();
    EXPECT_EQ(web.requests(), (std::vector<std::string>{"GET /hls/index.m3u8?token=ab/cd+ef/gh==&e=1 HTTP/1.1",
                                                        "GET /hls/tone.ts HTTP/1.1", "GET /hls/tone.ts?n=2 HTTP/1.1"}));
}

// A playlist is known by its first line whatever its address and type say:
// a web server gives a file without an extension its default type.
TEST_F(HlsPlaybackTest, PlaylistKnownByItsFirstLineFromAWebServer)
{
    if (!testing::WebServer::available())
        GTEST_SKIP() << "lighttpd is not installed (tools/install-deps.sh --test installs it)";
    TempDir docroot;
    std::filesystem::create_directory(docroot.path() / "radio");
    std::filesystem::copy(root_.path() / "tone.ts", docroot.path() / "radio" / "tone.ts");
    std::ofstream(docroot.path() / "radio" / "live") << vod({"tone.ts", "tone.ts?n=2"});
    testing::WebServer web(docroot.path());
    EXPECT_EQ(play_url(web.url("/radio/live")).failure(), "直播已结束");
    EXPECT_GT(sound_floats(), 48000u);
    EXPECT_NE(log_text().find("HLS 2 段 目标时长 1\n"), std::string::npos) << log_text();
}

TEST_F(HlsPlaybackTest, PlaylistKnownByItsFirstLineWhateverItsType)
{
    const std::string bom = "\xEF\xBB\xBF";
    std::ofstream(root_.path() / "list") << vod({"/tone.ts", "/tone.ts?n=2"});
    std::ofstream(root_.path() / "bom-list") << bom << vod({"/tone.ts", "/tone.ts?n=2"});
    serve(R"({"files": {"/plain": {"file": "list", "type": "text/plain"},
                        "/octets": {"file": "list", "type": "application/octet-stream"},
                        "/mpeg": {"file": "list", "type": "audio/mpeg"},
                        "/bom-plain": {"file": "bom-list", "type": "text/plain"}}})");
    for (const char* path : {"/plain", "/octets", "/mpeg", "/bom-plain"}) {
        const std::size_t before = sound_floats();
        EXPECT_EQ(play(path).failure(), "直播已结束") << path;
        EXPECT_GT(sound_floats() - before, 48000u) << path;
    }
    EXPECT_EQ(server_->count("/tone.ts"), 4u);
    EXPECT_EQ(server_->count("/tone.ts?n=2"), 4u);
}

TEST_F(HlsPlaybackTest, ByteOrderMarkBeforeTheHeaderIsSkipped)
{
    // A UTF-8 byte-order mark, as an editor on Windows saves a playlist.
    serve(R"({"files": {"/bom.m3u8": {"text": "\ufeff#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.5,\ntone.ts\n#EXTINF:0.5,\ntone.ts?n=2\n#EXT-X-ENDLIST\n"}}})");
    EXPECT_EQ(play("/bom.m3u8").failure(), "直播已结束");
    EXPECT_EQ(server_->requests(), (std::vector<std::string>{"/bom.m3u8", "/tone.ts", "/tone.ts?n=2"}));
    EXPECT_GT(sound_floats(), 48000u);
}

// A frame the AAC decoder refuses with "Operation not permitted" (a damaged
// program config element) costs that frame only, not the rest of its
// segment: three segments of 3.81 s, each with such a frame.
TEST_F(HlsPlaybackTest, DamagedAacFrameCostsOnlyItself)
{
    std::filesystem::copy(std::filesystem::path(KORVANE_SOURCE_DIR) / "tests/engine/data/aac_damaged_frame.aac",
                          root_.path() / "damaged.aac");
    serve(config_with_text("/d.m3u8", vod({"damaged.aac", "damaged.aac?2", "damaged.aac?3"})));
    const auto result = play("/d.m3u8");
    EXPECT_EQ(result.failure(), "直播已结束");
    const double seconds = static_cast<double>(sound_floats()) / (2.0 * shared_.output_rate.load());
    EXPECT_GT(seconds, 3 * 3.5);
    EXPECT_LT(seconds, 3 * 3.9);
}

// Media sequence numbers at the top of their range work like any others: a
// growing playlist that starts at 2^64 - 2 fetches each segment once.
TEST_F(HlsPlaybackTest, SequenceNumbersNearTheTopPlayEachSegmentOnce)
{
    serve(R"({"live": {"/top.m3u8": {"segment_file": "tone.ts", "window": 2, "limit": 6, "event": true,
                      "first_sequence": 18446744073709551614, "prefix": "/top", "ext": ".ts"}}})");
    const auto result = play("/top.m3u8", [&] { return server_->count("/top.m3u8") >= 7; });
    EXPECT_TRUE(result.ok()) << result.failure().value_or("");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(server_->count("/top" + std::to_string(i) + ".ts"), 1u) << i;
}

// A long EVENT playlist (ten minutes of 2 s segments) starts near its live
// end, three target durations from it; an on-demand one plays from its first.
TEST_F(HlsPlaybackTest, LivePlaylistStartsNearItsEnd)
{
    serve(R"({"live": {"/event.m3u8": {"segment_file": "tone.ts", "window": 296, "event": true, "target": 1,
                        "prefix": "/ev", "ext": ".ts"}}})");
    const auto result = play("/event.m3u8", [&] { return server_->count("/event.m3u8") >= 2; });
    EXPECT_TRUE(result.ok()) << result.failure().value_or("");
    std::vector<std::string> segments;
    for (const auto& r : server_->requests())
        if (r != "/event.m3u8")
            segments.push_back(r);
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.front(), "/ev293.ts");
    EXPECT_EQ(server_->count("/ev0.ts"), 0u);
    EXPECT_NE(log_text().find("HLS 直播从第 294 段开始"), std::string::npos) << log_text();
}

// Segments given as byte ranges of one file play only their slices, whether
// the server answers the range request or sends the whole file.
TEST_F(HlsPlaybackTest, ByteRangesPlayOnlyTheirSlices)
{
    const auto one = std::filesystem::file_size(root_.path() / "tone.ts");
    serve(config_with_text("/one.m3u8", vod({"tone.ts"})));
    ASSERT_EQ(play("/one.m3u8").failure(), "直播已结束");
    const std::size_t one_sound = sound_floats();
    ASSERT_GT(one_sound, 0u);
    server_.reset();

    std::string text = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n";
    text += "#EXTINF:0.5,\n#EXT-X-BYTERANGE:" + std::to_string(one) + "@0\nthree.ts\n";
    text += "#EXTINF:0.5,\n#EXT-X-BYTERANGE:" + std::to_string(one) + "\nthree.ts\n";
    text += "#EXTINF:0.5,\n#EXT-X-BYTERANGE:" + std::to_string(one) + "@" + std::to_string(2 * one)
            + "\nthree.ts\n#EXT-X-ENDLIST\n";
    for (const char* ranges : {"true", "false"}) {
        std::string escaped;
        for (char c : text)
            escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        serve(std::string(R"({"files": {"/r.m3u8": {"text": ")") + escaped
              + R"("}, "/three.ts": {"file": "three.ts", "ranges": )" + ranges + "}}}");
        const std::size_t before = sound_floats();
        EXPECT_EQ(play("/r.m3u8").failure(), "直播已结束") << ranges;
        const double played = static_cast<double>(sound_floats() - before);
        // Three slices of one segment each, not three whole files of three.
        EXPECT_GT(played, 2.5 * static_cast<double>(one_sound)) << ranges;
        EXPECT_LT(played, 3.5 * static_cast<double>(one_sound)) << ranges;
        EXPECT_EQ(server_->count("/three.ts"), 3u) << ranges;
        server_.reset();
    }
}

// Streams that bring no new sound end in a failure that says why, after the
// give-up time (15 s for these one-second target durations), instead of
// staying on air in silence or tuning for ever.
struct NoNewSoundCase {
    const char* name;
    const char* config;
    const char* path;
    const char* text;  // in the failure text
};

void PrintTo(const NoNewSoundCase& c, std::ostream* os) { *os << c.name; }

class HlsGiveUp : public HlsPlaybackTest, public ::testing::WithParamInterface<NoNewSoundCase> {};

TEST_P(HlsGiveUp, EndsWithAClearText)
{
    write_file(root_.path() / "tiny.bin", Bytes(100, 0x33));
    serve(GetParam().config);
    const auto result = play(GetParam().path, never, 90s);
    ASSERT_TRUE(result.failure()) << "still playing after 90 s";
    EXPECT_NE(result.failure()->find(GetParam().text), std::string::npos) << *result.failure();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HlsGiveUp,
    ::testing::Values(
        NoNewSoundCase{"PlaylistThatStopsChanging",
                       R"({"files": {"/p.m3u8": {"text": "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.5,\ntone.ts\n"}}})",
                       "/p.m3u8", "秒没有新分片"},
        NoNewSoundCase{"ReloadThatFailsForEver",
                       R"({"live": {"/live.m3u8": {"segment_file": "tone.ts", "window": 2, "missing_from": 1,
                                   "prefix": "/seg", "ext": ".ts"}}})",
                       "/live.m3u8", "秒刷新失败：HTTP 404"},
        NoNewSoundCase{"SegmentsThatAreAllSkipped",
                       R"({"live": {"/live.m3u8": {"segment_file": "tiny.bin", "window": 2, "prefix": "/seg",
                                   "ext": ".ts"}}})",
                       "/live.m3u8", "秒没有声音"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lists that are no HLS (an .m3u of stream addresses served as a playlist)
// end in a clear failure within seconds; a "segment" that is a live stream
// is given up once it is still arriving well after its stated duration.
struct NotHlsCase {
    const char* name;
    const char* list;
    const char* text;  // in the failure text
};

void PrintTo(const NotHlsCase& c, std::ostream* os) { *os << c.name; }

class HlsNotHls : public HlsPlaybackTest, public ::testing::WithParamInterface<NotHlsCase> {};

TEST_P(HlsNotHls, EndsWithAClearTextWithinSeconds)
{
    serve("{\"files\": {\"/list.m3u\": {\"text\": \"" + std::string(GetParam().list) + "\"}},"
          R"( "live": {"/live.m3u8": {"segment_file": "tone.ts", "window": 2, "prefix": "/seg", "ext": ".ts"}}})");
    const auto result = play("/list.m3u", never, 60s);
    ASSERT_TRUE(result.failure()) << "still playing after 60 s";
    EXPECT_NE(result.failure()->find(GetParam().text), std::string::npos) << *result.failure();
    EXPECT_EQ(server_->count("/live.m3u8"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HlsNotHls,
    ::testing::Values(
        NotHlsCase{"M3uListingAStream", "#EXTM3U\\n#EXTINF:-1,Radio\\n/file/tone.mp3?loop=1&rate=16000\\n",
                   "不是 HLS 播放列表"},
        NotHlsCase{"PlainListOfAStream", "/file/tone.mp3?loop=1&rate=16000\\n", "不是 HLS 播放列表"},
        NotHlsCase{"M3uListingAnHlsAddress", "#EXTM3U\\n/live.m3u8\\n", "不是 HLS 播放列表"},
        NotHlsCase{"SegmentThatNeverEnds",
                   "#EXTM3U\\n#EXT-X-TARGETDURATION:1\\n#EXTINF:1,\\n/file/tone.mp3?loop=1&rate=16000\\n",
                   "秒内没有下完"}),
    [](const auto& info) { return std::string(info.param.name); });

// A minute of encoder-made segments plays without a dip at any seam: no 5 ms
// window of the sine falls below 60 % of its steady level.
class HlsSeams : public HlsPlaybackTest, public ::testing::WithParamInterface<const char*> {};

// The quietest 5 ms window of the left channel against the median window, and
// where it lies (seconds), leaving out the stream's first and last 100 ms.
struct Dip {
    double ratio = 0;
    double at = 0;
    double seconds = 0;  // of sound in all
};

Dip quietest_window(const std::vector<float>& sound, std::size_t rate)
{
    const std::size_t window = rate / 200;
    const std::size_t frames = sound.size() / 2;
    std::vector<double> levels;
    for (std::size_t start = rate / 10; start + window + rate / 10 <= frames; start += window) {
        double sum = 0;
        for (std::size_t i = start; i < start + window; ++i)
            sum += static_cast<double>(sound[2 * i]) * sound[2 * i];
        levels.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    Dip dip;
    dip.seconds = static_cast<double>(frames) / static_cast<double>(rate);
    if (levels.empty())
        return dip;
    std::vector<double> sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double steady = sorted[sorted.size() / 2];
    if (steady < 0.01)
        return dip;  // no tone to speak of
    const auto lowest = std::min_element(levels.begin(), levels.end());
    dip.ratio = *lowest / steady;
    dip.at = static_cast<double>(rate / 10 + static_cast<std::size_t>(lowest - levels.begin()) * window)
             / static_cast<double>(rate);
    return dip;
}

TEST_P(HlsSeams, NoWindowDipsBelowTheSteadyLevel)
{
    serve("{}");
    keep_sound_ = true;
    EXPECT_EQ(play(std::string("/") + GetParam() + ".m3u8").failure(), "直播已结束");
    const Dip dip = quietest_window(taken_sound(), shared_.output_rate.load());
    std::cout << GetParam() << ": lowest 5 ms window " << dip.ratio * 100 << " % of the steady level, at "
              << dip.at << " s\n";
    EXPECT_GT(dip.seconds, 58.0) << "less than a minute of sound";
    EXPECT_GE(dip.ratio, 0.6) << "at " << dip.at << " s";
}

INSTANTIATE_TEST_SUITE_P(Renditions, HlsSeams,
                         ::testing::Values("seam_tsaac", "seam_tsmp3", "seam_fmp4", "seam_adts", "seam_mp3",
                                           "seam_mp3tagged"),
                         [](const auto& info) { return std::string(info.param).substr(5); });

// The same renditions from the distribution's web server, each playlist
// reached through a redirect to another folder: segments resolve against
// where the playlist was found, and play without a dip at their seams.
class HlsFromAWebServer : public HlsPlaybackTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HlsFromAWebServer, PlaysRedirectedPlaylistsWithoutADip)
{
    if (!testing::WebServer::available())
        GTEST_SKIP() << "lighttpd is not installed (tools/install-deps.sh --test installs it)";
    TempDir docroot;
    std::filesystem::create_directory(docroot.path() / "hls");
    for (const auto& entry : std::filesystem::directory_iterator(root_.path()))
        std::filesystem::copy(entry.path(), docroot.path() / "hls" / entry.path().filename());
    testing::WebServer web(docroot.path());
    keep_sound_ = true;
    const std::string name = GetParam();
    EXPECT_EQ(play_url(web.url("/r/" + name + ".m3u8")).failure(), "直播已结束");
    const Dip dip = quietest_window(taken_sound(), shared_.output_rate.load());
    EXPECT_GT(dip.seconds, 58.0) << "less than a minute of sound";
    EXPECT_GE(dip.ratio, 0.6) << "at " << dip.at << " s";
    web.stop();
    const auto requests = web.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front(), "GET /r/" + name + ".m3u8 HTTP/1.1");
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].rfind("GET /hls/", 0), 0u) << requests[i];
}

INSTANTIATE_TEST_SUITE_P(Renditions, HlsFromAWebServer,
                         ::testing::Values("seam_tsaac", "seam_tsmp3", "seam_fmp4", "seam_adts", "seam_mp3"),
                         [](const auto& info) { return std::string(info.param).substr(5); });

// An encoder-made rendition from the distribution's web server, one of whose
// segments the server has lost: the rest of the minute plays.
TEST_F(HlsPlaybackTest, SegmentTheWebServerLostIsSkipped)
{
    if (!testing::WebServer::available())
        GTEST_SKIP() << "lighttpd is not installed (tools/install-deps.sh --test installs it)";
    TempDir docroot;
    std::filesystem::create_directory(docroot.path() / "hls");
    for (const auto& entry : std::filesystem::directory_iterator(root_.path()))
        std::filesystem::copy(entry.path(), docroot.path() / "hls" / entry.path().filename());
    ASSERT_TRUE(std::filesystem::remove(docroot.path() / "hls" / "seam_tsaac3.ts"));
    testing::WebServer web(docroot.path());
    keep_sound_ = true;
    EXPECT_EQ(play_url(web.url("/r/seam_tsaac.m3u8")).failure(), "直播已结束");
    const Dip dip = quietest_window(taken_sound(), shared_.output_rate.load());
    EXPECT_GT(dip.seconds, 55.0) << "the segments after the lost one were not played";
    web.stop();
    const auto requests = web.requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "GET /hls/seam_tsaac3.ts HTTP/1.1"), requests.end());
    EXPECT_NE(std::find(requests.begin(), requests.end(), "GET /hls/seam_tsaac29.ts HTTP/1.1"), requests.end());
}

// Byte ranges answered by the web server itself (206 and the slice).
TEST_F(HlsPlaybackTest, ByteRangesFromAWebServerPlayTheirSlices)
{
    if (!testing::WebServer::available())
        GTEST_SKIP() << "lighttpd is not installed (tools/install-deps.sh --test installs it)";
    const auto one = std::filesystem::file_size(root_.path() / "tone.ts");
    TempDir docroot;
    std::filesystem::create_directory(docroot.path() / "hls");
    std::filesystem::copy(root_.path() / "tone.ts", docroot.path() / "hls" / "tone.ts");
    std::filesystem::copy(root_.path() / "three.ts", docroot.path() / "hls" / "three.ts");
    std::ofstream(docroot.path() / "hls" / "one.m3u8") << vod({"tone.ts"});
    std::ofstream(docroot.path() / "hls" / "range.m3u8")
        << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.5,\n#EXT-X-BYTERANGE:" << one << "@" << one
        << "\nthree.ts\n#EXTINF:0.5,\n#EXT-X-BYTERANGE:" << one << "\nthree.ts\n#EXT-X-ENDLIST\n";
    testing::WebServer web(docroot.path());
    ASSERT_EQ(play_url(web.url("/r/one.m3u8")).failure(), "直播已结束");
    const auto one_sound = static_cast<double>(sound_floats());
    EXPECT_EQ(play_url(web.url("/r/range.m3u8")).failure(), "直播已结束");
    const auto two_sound = static_cast<double>(sound_floats()) - one_sound;
    EXPECT_GT(two_sound, 1.5 * one_sound);
    EXPECT_LT(two_sound, 2.5 * one_sound);
}

// A stream cut into segments where a careless segmenter cuts it (audio
// packets before a segment's tables, PES packets and frames split by the
// cut) plays as the same stream in one piece does: the same sound, sample
// for sample, so no frame is lost and the tone's phase never jumps. With a
// discontinuity before the third segment, or another init section from it
// on, the stream starts afresh there, and both sides of the break play.
struct CutCase {
    const char* name;  // the rendition: NAME.m3u8, NAME_whole.m3u8, NAME_disc.m3u8
    bool web_server;   // served by the distribution's web server, else by the test server
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name << (c.web_server ? " from lighttpd" : ""); }

class HlsCutStream : public HlsPlaybackTest, public ::testing::WithParamInterface<CutCase> {
protected:
    // The sound of one playback of `playlist`, which must end by itself.
    std::vector<float> sound_of(const std::string& playlist)
    {
        {
            std::lock_guard lock(shared_.ring_lock);
            kept_sound_.clear();
            shared_.ring.clear();
        }
        keep_sound_ = true;
        const std::string url = web_ ? web_->url("/hls/" + playlist) : server_->url("/" + playlist);
        EXPECT_EQ(play_url(url).failure(), "直播已结束") << playlist;
        return taken_sound();
    }

    void start_server()
    {
        if (!GetParam().web_server) {
            serve("{}");
            return;
        }
        std::filesystem::create_directory(docroot_.path() / "hls");
        for (const auto& entry : std::filesystem::directory_iterator(root_.path()))
            std::filesystem::copy(entry.path(), docroot_.path() / "hls" / entry.path().filename());
        web_.emplace(docroot_.path());
    }

    TempDir docroot_;
    std::optional<testing::WebServer> web_;
};

// The first sample (frame) from which `a` and `b` differ by more than a
// rounding error, or the shorter length when one is the other's start.
std::size_t first_difference(const std::vector<float>& a, const std::vector<float>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-5f)
            return i;
    }
    return n;
}

// The RMS of the left channel over `frames` frames from frame `first`.
double left_level(const std::vector<float>& sound, std::size_t first, std::size_t frames)
{
    double sum = 0;
    for (std::size_t i = first; i < first + frames && 2 * i < sound.size(); ++i)
        sum += static_cast<double>(sound[2 * i]) * sound[2 * i];
    return std::sqrt(sum / static_cast<double>(frames));
}

// The stream broken before its third segment: what comes before the break
// plays as the whole does, and what comes after it plays too.
void expect_both_sides_play(const std::vector<float>& whole, const std::vector<float>& broken, std::size_t rate);

TEST_P(HlsCutStream, PlaysAsTheWholeStreamDoes)
{
    if (GetParam().web_server && !testing::WebServer::available())
        GTEST_SKIP() << "lighttpd is not installed (tools/install-deps.sh --test installs it)";
    start_server();
    const std::string name = GetParam().name;
    const std::vector<float> whole = sound_of(name + "_whole.m3u8");
    const std::size_t rate = shared_.output_rate.load();
    ASSERT_GT(whole.size(), 2 * rate * 55 / 10) << "the stream in one piece holds six seconds";

    const std::vector<float> cut = sound_of(name + ".m3u8");
    const std::size_t differs = first_difference(whole, cut);
    EXPECT_EQ(differs, whole.size()) << "the cut stream's sound departs from the whole one's at "
                                     << static_cast<double>(differs / 2) / static_cast<double>(rate) << " s";
    EXPECT_EQ(cut.size(), whole.size());
}

TEST_P(HlsCutStream, PlaysBothSidesOfABreak)
{
    if (GetParam().web_server && !testing::WebServer::available())
        GTEST_SKIP() << "lighttpd is not installed (tools/install-deps.sh --test installs it)";
    start_server();
    const std::string name = GetParam().name;
    const std::vector<float> whole = sound_of(name + "_whole.m3u8");
    const std::size_t rate = shared_.output_rate.load();
    // A discontinuity, or another init section from the third segment on.
    for (const char* playlist : {"_disc.m3u8", "_map.m3u8"}) {
        SCOPED_TRACE(playlist);
        expect_both_sides_play(whole, sound_of(name + playlist), rate);
    }
}

void expect_both_sides_play(const std::vector<float>& whole, const std::vector<float>& broken, std::size_t rate)
{
    // The two segments before the break (about three seconds) play as the
    // whole stream does, up to the frame the break cuts off; from there the
    // stream starts afresh, so its sound departs from the whole one's.
    const double same = static_cast<double>(first_difference(whole, broken) / 2) / static_cast<double>(rate);
    EXPECT_GT(same, 2.8);
    EXPECT_LT(same, 3.6) << "the stream went on across the break";
    // The stream after it plays to its end: less only by the frames the cut
    // left on either side, and sounding in its last second.
    const double seconds = static_cast<double>(broken.size() / 2) / static_cast<double>(rate);
    const double whole_seconds = static_cast<double>(whole.size() / 2) / static_cast<double>(rate);
    EXPECT_GT(seconds, whole_seconds - 0.15);
    EXPECT_LE(seconds, whole_seconds + 0.15);
    EXPECT_GT(left_level(broken, broken.size() / 2 - rate, rate / 2), 0.5 * left_level(whole, rate, rate));
}

INSTANTIATE_TEST_SUITE_P(Renditions, HlsCutStream,
                         ::testing::Values(CutCase{"cut_tsaac", false}, CutCase{"cut_tsmp3", false},
                                           CutCase{"cut_adts", false}, CutCase{"cut_mp3", false},
                                           CutCase{"cut_tsaac", true}, CutCase{"cut_mp3", true}),
                         [](const auto& info) {
                             return std::string(info.param.name).substr(4)
                                    + (info.param.web_server ? "FromAWebServer" : "");
                         });

}  // namespace
}  // namespace korvane
