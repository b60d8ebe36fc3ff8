// The HLS playback against a local server: live playlists that slide, an
// on-demand one that ends, master playlists, every segment kind and the
// failure rules.
#include "engine/hls/hls_playback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/audio_command.h"
#include "engine/audio_worker.h"
#include "engine/net/http_client.h"
#include "engine/playback.h"
#include "engine/shared_audio_state.h"
#include "engine/test_server.h"
#include "engine/media_fixtures.h"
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
                {
                    std::lock_guard lock(shared_.ring_lock);
                    drained_ += shared_.ring.size();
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
    // made once it holds (or after 20 s).
    PlaybackResult play(const std::string& path, std::function<bool()> until = {})
    {
        shared_.generation = 1;
        Playback playback(shared_, commands_, 1);
        std::atomic<bool> done{false};
        std::thread stopper;
        if (until) {
            stopper = std::thread([&] {
                const auto deadline = std::chrono::steady_clock::now() + 20s;
                while (!done && !until() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(20ms);
                shared_.generation.fetch_add(1);
            });
        }
        PlaybackResult result = play_stream(client_, playback, server_->url(path));
        done = true;
        if (stopper.joinable())
            stopper.join();
        return result;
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

    static std::string config_with_text(const std::string& path, const std::string& text)
    {
        std::string escaped;
        for (char c : text)
            escaped += c == '\n' ? std::string("\\n") : c == '"' ? std::string("\\\"") : std::string(1, c);
        return "{\"files\": {\"" + path + "\": {\"text\": \"" + escaped + "\"}}}";
    }

    TempDir root_;
    testing::DataFolder data_;
    SharedAudioState shared_;
    AudioCommandChannel commands_;
    HttpClient client_;
    std::optional<TestServer> server_;
    std::thread drainer_;
    std::atomic<bool> stop_drain_{false};
    std::atomic<std::size_t> drained_{0};  // floats taken from the ring
};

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
        ASSERT_EQ(segments.size(), 28u) << "sequence " << sequence;
        for (std::size_t i = 0; i < segments.size(); ++i)
            EXPECT_EQ(segments[i], "/ev" + std::to_string(i) + ".ts") << "sequence " << sequence;
        server_.reset();
    }
}

// A reload that fails keeps a live playback going: it is tried again, and the
// segments of the next answer play.
TEST_F(HlsPlaybackTest, FailingReloadIsRetriedAndPlaybackGoesOn)
{
    serve(R"({"live": {"/live.m3u8": {"segment_file": "tone.ts", "window": 2, "missing": [1, 2],
                       "prefix": "/seg", "ext": ".ts"}}})");
    const auto result = play("/live.m3u8", [&] { return server_->count("/seg3.ts") == 1; });
    EXPECT_TRUE(result.ok()) << result.failure().value_or("");
    // Two reloads answered 404, then the list had moved on by three.
    EXPECT_GE(server_->count("/live.m3u8"), 4u);
    EXPECT_EQ(server_->count("/seg0.ts"), 1u);
    EXPECT_EQ(server_->count("/seg1.ts"), 1u);
    EXPECT_EQ(server_->count("/seg3.ts"), 1u);
    EXPECT_TRUE(shared_.on_air);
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
    const std::string log = log_text();
    EXPECT_NE(log.find("开始出声 mp3 2ch 44100Hz"), std::string::npos) << log;  // the ID3 one, probed
    EXPECT_NE(log.find("开始出声 aac 2ch 44100Hz"), std::string::npos) << log;  // the ADTS path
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

TEST_F(HlsPlaybackTest, ThreeBadSegmentsInARowEndWithTheThirdsText)
{
    serve(config_with_text("/p.m3u8", vod({"bad.bin?1", "bad.bin?2", "bad.bin?3", "tone.ts"})));
    const auto result = play("/p.m3u8");
    ASSERT_TRUE(result.failure());
    EXPECT_EQ(result.failure()->rfind("无法识别的流：", 0), 0u) << result.failure().value_or("");
    EXPECT_EQ(server_->count("/bad.bin?3"), 1u);
    EXPECT_EQ(server_->count("/tone.ts"), 0u);
}

TEST_F(HlsPlaybackTest, MissingSegmentEndsWithItsHttpStatus)
{
    serve(R"({"files": {"/p.m3u8": {"text": "#EXTM3U\n#EXTINF:1,\ntone.ts\n#EXTINF:1,\ngone.ts\n#EXTINF:1,\ntone.ts?again\n"}, "/gone.ts": {"status": 404}}})");
    const auto result = play("/p.m3u8");
    EXPECT_EQ(result.failure(), "HTTP 404");
    EXPECT_EQ(server_->count("/tone.ts?again"), 0u);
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

}  // namespace
}  // namespace korvane
