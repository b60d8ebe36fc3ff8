// play_stream against the local server, without an output device: what each
// kind of stream and failure ends with.
#include "engine/audio_worker.h"
#include "engine/decode/media_decoder.h"
#include "engine/shared_audio_state.h"

#include "engine/engine_test_support.h"
#include "engine/web_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using korvane::AudioCommandChannel;
using korvane::HttpClient;
using korvane::Playback;
using korvane::SharedAudioState;
using namespace std::chrono_literals;

namespace {

// What a play_url run leaves behind: the result (QuietEnd until play_stream sets it), how many
// floats ended up in the shared ring, and whether on_air was set.
struct StreamRun {
    korvane::PlaybackResult result = korvane::QuietEnd{};
    std::size_t ring_floats = 0;
    bool on_air = false;
};

// Builds fresh shared state with generation set to current_generation and tuning on, and a
// Playback for generation 1, so passing 2 makes the request stale; the ring and on_air are read
// after play_stream returns.
StreamRun play_url(const HttpClient& client, const std::string& url, std::uint64_t current_generation = 1)
{
    SharedAudioState shared;
    AudioCommandChannel commands;
    shared.generation = current_generation;
    shared.tuning = true;
    Playback playback(shared, commands, 1);
    StreamRun r;
    r.result = korvane::play_stream(client, playback, url);
    // The ring is shared with the audio side, so its size is read under ring_lock.
    std::lock_guard lock(shared.ring_lock);
    r.ring_floats = shared.ring.size();
    r.on_air = shared.on_air.load();
    return r;
}

korvane::HttpClientSettings quick_settings()
{
    korvane::HttpClientSettings s;
    // A 400 ms read timeout keeps the stalling cases short.
    s.read_timeout = 400ms;
    return s;
}

}  // namespace

// Every failure must leave no float in the ring, on_air unset and nothing in the log.
TEST(PlayStream, FailuresEndWithTheirTexts)
{
    audio_test::StreamServer server;
    HttpClient client(quick_settings());
    struct Case {
        std::string path;
        std::string text;  // the whole text, or its fixed prefix when it ends in "："
    };
    const std::vector<Case> cases{
        {"/status/404", "HTTP 404"},
        {"/redirect/5/file/tone.mp3", "网络错误："},
        {"/stall-headers", "网络错误："},
        {"/random?bytes=300000&ct=audio/mpeg", "无法识别的流："},
        {"/random?bytes=300000&ct=application/ogg", "无法识别的流："},
        {"/status/200", "无法识别的流："},
    };
    for (const auto& c : cases) {
        audio_test::LogFolder log;
        const StreamRun r = play_url(client, server.url(c.path));
        ASSERT_FALSE(r.result.ok()) << c.path;
        if (c.text.ends_with("："))
            EXPECT_TRUE(r.result.failure()->starts_with(c.text)) << c.path << ": " << r.result.failure().value_or("");
        else
            EXPECT_EQ(r.result.failure().value_or(""), c.text) << c.path;
        EXPECT_EQ(r.ring_floats, 0U) << c.path;
        EXPECT_FALSE(r.on_air) << c.path;
        EXPECT_TRUE(log.lines().empty()) << c.path;
    }
}

TEST(PlayStream, StreamThatClosesMidwayEndsWithStreamEnded)
{
    audio_test::StreamServer server;
    HttpClient client;
    audio_test::LogFolder log;
    // 60000 bytes of 128 kbit/s MP3: under four seconds, so the ring takes it all.
    const StreamRun r = play_url(client, server.url("/file/tone.mp3?bytes=60000"));
    ASSERT_FALSE(r.result.ok());
    EXPECT_EQ(r.result.failure().value_or(""), "流已结束");
    EXPECT_TRUE(r.on_air);
    // 60000 bytes at 128 kbit/s is 60000 × 8 / 128000 = 3.75 s, and the ring holds 2-channel 48000
    // Hz floats, so about 360000 floats are expected, within 0.2 s.
    EXPECT_NEAR(static_cast<double>(r.ring_floats) / (2 * 48000), 60000.0 * 8 / 128000, 0.2);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"开始出声 mp3 2ch 44100Hz"});
}

TEST(PlayStream, StreamThatStallsFailsAfterTheReadLimit)
{
    audio_test::StreamServer server;
    HttpClient client(quick_settings());
    const auto start = std::chrono::steady_clock::now();
    // 30000 bytes, then a 20 s stall; with the 400 ms read timeout, the run must end well within 5
    // s with a timed-out read failure after some sound reached the ring.
    const StreamRun r = play_url(client, server.url("/file/tone.mp3?bytes=30000&stall=20"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    ASSERT_FALSE(r.result.ok());
    EXPECT_TRUE(r.result.failure()->starts_with("读取失败：")) << r.result.failure().value_or("");
    EXPECT_NE(r.result.failure()->find("timed out"), std::string::npos) << r.result.failure().value_or("");
    EXPECT_GT(r.ring_floats, 0U);
}

TEST(PlayStream, SupersededRequestFetchesAndProbesThenEndsQuietly)
{
    audio_test::StreamServer server;
    HttpClient client;
    audio_test::LogFolder log;
    // The Playback is for generation 1 while shared.generation is 2, so play_stream must return ok
    // without writing the ring, setting on_air or logging.
    const StreamRun r = play_url(client, server.url("/file/tone.mp3?loop=1"), 2);
    EXPECT_TRUE(r.result.ok());
    EXPECT_EQ(r.ring_floats, 0U);
    EXPECT_FALSE(r.on_air);
    EXPECT_TRUE(log.lines().empty());
}

TEST(PlayStream, WaitingCommandEndsThePlaybackQuietly)
{
    audio_test::StreamServer server;
    HttpClient client;
    SharedAudioState shared;
    AudioCommandChannel commands;
    // A StopRequest waits before play_stream starts; the looping stream never ends by itself, so
    // an ok return means the command ended it, and the command must still be pending afterwards.
    commands.send(korvane::StopRequest{});
    Playback playback(shared, commands, 0);
    EXPECT_TRUE(korvane::play_stream(client, playback, server.url("/file/tone.mp3?loop=1")).ok());
    EXPECT_FALSE(commands.no_command_pending());
}

TEST(PlayStream, PlaylistsByUrlOrContentTypeGoToTheHlsPlayback)
{
    audio_test::StreamServer server;
    HttpClient client(quick_settings());
    for (const std::string path : {"/file/tone.mp3?ct=audio/x-mpegURL", "/file/tone.mp3?ct=application/vnd.apple.mpegurl",
                                   "/file/tone.mp3?x=/LIVE.M3U8"}) {
        audio_test::LogFolder log;
        // Each case passes only if the run fails with no floats in the ring and no start line
        // logged.
        const StreamRun r = play_url(client, server.url(path));
        // MP3 bytes are no playlist: no sound comes of them.
        EXPECT_FALSE(r.result.ok()) << path;
        EXPECT_EQ(r.ring_floats, 0U) << path;
        EXPECT_EQ(log.count_starting_with("开始出声"), 0U) << path;
    }
}

namespace {

// Keeps every step it is told of, in order.
struct StepLog final : korvane::StartObserver {
    std::vector<std::pair<std::uint64_t, korvane::StartStep>> told;
    // Records each (request, step) pair in call order, duplicates included, so the test can see
    // that each step came once.
    void reached(std::uint64_t request, korvane::StartStep step) override { told.emplace_back(request, step); }
};

}  // namespace

TEST(PlayStream, StepsToTheFirstSoundAreToldInOrderOnceForTheCurrentRequestOnly)
{
    using korvane::StartStep;
    audio_test::StreamServer server;
    HttpClient client(quick_settings());
    const std::vector<std::pair<std::uint64_t, StartStep>> continuous{
        {1, StartStep::ResponseHeader}, {1, StartStep::ContainerFound}, {1, StartStep::ReaderOpen},
        {1, StartStep::DecoderOpen},    {1, StartStep::FirstPacket},    {1, StartStep::FirstFrame},
        {1, StartStep::FirstSound}};
    // For the current request, the seven steps must be told once each in exactly this order; when
    // shared.generation is 2, request 1 is stale and nothing may be told.
    for (const std::uint64_t current : {1, 2}) {
        SCOPED_TRACE(current);
        audio_test::LogFolder log;
        SharedAudioState shared;
        AudioCommandChannel commands;
        StepLog steps;
        shared.generation = current;
        Playback playback(shared, commands, 1, &steps);
        // A short stream of many frames: it ends before the ring fills, or at
        // once when superseded.
        const auto result = korvane::play_stream(client, playback, server.url("/file/tone.mp3?bytes=60000"));
        // The current request's short stream ends with a failure when its bytes run out, while the
        // stale request returns ok.
        EXPECT_EQ(result.ok(), current != 1);
        if (current == 1)
            EXPECT_EQ(steps.told, continuous);
        else
            EXPECT_TRUE(steps.told.empty());
    }
}

TEST(PlayStream, StreamsThatGoBadFailWithTheirOwnTexts)
{
    audio_test::StreamServer server;
    HttpClient client(quick_settings());
    struct Case {
        std::string path;
        std::string text;  // the whole text, or its fixed part when it ends in "："
        bool sounds_first;
    };
    const std::vector<Case> cases{
        // Good sound (less than the ring holds, as nothing drains it), then
        // bytes that hold none.
        {"/file/tone.mp3?bytes=16384&then=zeros", korvane::kNoSoundText, true},
        {"/file/tone.mp3?bytes=16384&then=noise", korvane::kNoSoundText, true},
        {"/file/tone.aac?bytes=16384&then=zeros", korvane::kNoSoundText, true},
        {"/file/tone.ogg?bytes=5000&then=zeros", "读取失败：Invalid data found when processing input", true},
        // The transfer fails while the stream is being recognised.
        {"/file/tone.mp3?bytes=500&stall=20", "读取失败：", false},
        {"/file/tone.mp3?bytes=500&claim=99999", "读取失败：", false},
        {"/file/tone.mp3?chunked=1&bytes=500&badchunk=1", "读取失败：", false},
        // A header line of a megabyte (over the client's 100 KiB).
        {"/big-header?bytes=1000000", std::string("网络错误：") + korvane::kHeaderTooLargeText, false},
    };
    for (const auto& c : cases) {
        // With `never` as the stop test, the run must end by itself; no case may surface as
        // unrecognised or out of memory, and on_air must match whether good sound came first.
        const audio_test::BoundedRun r = audio_test::play_bounded(client, server.url(c.path), audio_test::never);
        ASSERT_TRUE(r.ended_by_itself) << c.path;
        ASSERT_FALSE(r.result.ok()) << c.path;
        const std::string text = r.result.error();
        if (c.text.ends_with("："))
            EXPECT_TRUE(text.starts_with(c.text)) << c.path << ": " << text;
        else
            EXPECT_EQ(text, c.text) << c.path;
        EXPECT_EQ(text.find("无法识别的流"), std::string::npos) << c.path << ": " << text;
        EXPECT_EQ(text.find("Out of memory"), std::string::npos) << c.path << ": " << text;
        EXPECT_EQ(r.on_air, c.sounds_first) << c.path;
    }
}

TEST(PlayStream, RawStreamJoinedMidFrameSoundsFromTheFirstBurst)
{
    // A streaming server starts a new listener at any byte, with a burst;
    // here the burst is all there is before the connection stalls, so the
    // stream must be recognised from it.
    audio_test::StreamServer server;
    HttpClient client(quick_settings());
    // Each link serves 24000 bytes from byte 1001 and then stalls for 20 s; the read timeout ends
    // the run, so sound must have started from those bytes alone, leaving floats in the ring and a
    // read failure.
    for (const std::string path : {"/file/tone.mp3?skip=1001&bytes=24000&stall=20",
                                   "/file/tone.aac?skip=1001&bytes=24000&stall=20"}) {
        audio_test::LogFolder log;
        const audio_test::BoundedRun r = audio_test::play_bounded(client, server.url(path), audio_test::never);
        ASSERT_TRUE(r.ended_by_itself) << path;
        EXPECT_TRUE(r.on_air) << path;
        EXPECT_GT(r.ring_floats, 0U) << path;
        ASSERT_FALSE(r.result.ok()) << path;
        EXPECT_TRUE(r.result.error().starts_with("读取失败：")) << path << ": " << r.result.error();
    }
}

TEST(PlayStream, StreamWhoseTypeIsWrongOrMissingStillPlays)
{
    audio_test::StreamServer server;
    HttpClient client(quick_settings());
    // Content types that name the wrong codec or none, and a URL whose tail names no format, must
    // still reach on-air; each run stops once on air.
    for (const std::string path : {"/file/tone.aac?ct=audio/mpeg", "/file/tone.mp3?ct=audio/aacp",
                                   "/file/tone.ogg?ct=audio/mpeg", "/file/tone.mp3?ct=text/plain&x=a.b/live"}) {
        const audio_test::BoundedRun r = audio_test::play_bounded(client, server.url(path), audio_test::is_on_air);
        EXPECT_TRUE(r.on_air) << path << ": " << r.result.failure().value_or("");
    }
}

TEST(PlayStream, IcyStatusLineIsTakenAsOkAndOthersAreRefused)
{
    audio_test::StreamServer server;
    HttpClient client(quick_settings());
    const audio_test::BoundedRun ok = audio_test::play_bounded(client, server.url("/icy?status=ICY%20200%20OK&file=tone.mp3"), audio_test::is_on_air);
    EXPECT_TRUE(ok.on_air) << ok.result.failure().value_or("");
    // Only the ICY 200 line plays; ICY 404, ICY 401 and a SOURCE 200 line must each end by
    // themselves with the connection-error prefix before any sound.
    for (const std::string status : {"ICY%20404%20Not%20Found", "ICY%20401%20Unauthorized", "SOURCE%20200%20OK"}) {
        const audio_test::BoundedRun r = audio_test::play_bounded(client, server.url("/icy?file=tone.mp3&status=" + status), audio_test::never);
        ASSERT_TRUE(r.ended_by_itself) << status;
        ASSERT_FALSE(r.result.ok()) << status;
        EXPECT_TRUE(r.result.error().starts_with("网络错误：")) << status << ": " << r.result.error();
        EXPECT_FALSE(r.on_air) << status;
    }
}

TEST(PlayStream, DamagedAacFrameIsDroppedAndTheStreamPlaysToItsEnd)
{
    // 1.9 s of ADTS, a frame the decoder refuses with "Operation not
    // permitted", then 2 s more: all of it fits in the ring.
    korvane::testing::TestServer server(std::filesystem::path(KORVANE_SOURCE_DIR) / "tests/engine/data");
    HttpClient client(quick_settings());
    audio_test::LogFolder log;
    const audio_test::BoundedRun r =
        audio_test::play_bounded(client, server.url("/file/aac_damaged_frame.aac?ct=audio/aac"), audio_test::never);
    ASSERT_TRUE(r.ended_by_itself);
    // The served file's end stops the stream, so the end must be the stream-ended text, with more
    // than 3.5 s, or 3.5 × 2 × 48000 = 336000 floats, in the ring.
    EXPECT_EQ(r.result.failure().value_or(""), "流已结束");
    EXPECT_GT(static_cast<double>(r.ring_floats) / (2 * 48000), 3.5);
}

TEST(PlayStream, UnplayedContainerFailsWithinTheReadLimit)
{
    // 64 kbit/s streams in containers the player does not take: the probe
    // may look at a megabyte, which takes minutes to come at their rate.
    audio_test::StreamServer server;
    korvane::HttpClientSettings settings;
    settings.read_timeout = 2s;
    HttpClient client(settings);
    // At 8000 bytes/s a megabyte takes about 131 s; the run must fail unrecognised after at least
    // one read timeout and within three, between 2 s and 6 s.
    for (const std::string path : {"/file/tone.flv?loop=1&rate=8000&ct=video/x-flv",
                                   "/file/tone.ts?loop=1&rate=8000&ct=video/mp2t"}) {
        const auto start = std::chrono::steady_clock::now();
        const audio_test::BoundedRun r = audio_test::play_bounded(client, server.url(path), audio_test::never, 20s);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(r.ended_by_itself) << path << ": still tuning after 20 s";
        EXPECT_EQ(r.result.failure().value_or(""), "无法识别的流：Invalid data found when processing input") << path;
        EXPECT_FALSE(r.on_air) << path;
        EXPECT_GE(took, settings.read_timeout) << path;
        EXPECT_LT(took, 3 * settings.read_timeout) << path;
    }
}

// Direct links as users type them, from a real web server: characters that
// may not stand raw in a URL go out percent-encoded, as a browser sends them;
// what is already encoded stays as it is; the log shows the link as typed.
TEST(PlayStream, LinksWithRawSpacesAndOtherCharactersPlay)
{
    if (!korvane::testing::WebServer::available())
        GTEST_SKIP() << "lighttpd is not installed (tools/install-deps.sh --test installs it)";
    TempDir docroot;
    const std::filesystem::path tone = std::filesystem::path(audio_test::tones_dir()) / "tone.mp3";
    std::filesystem::copy(tone, docroot.path() / "my station.mp3");
    std::filesystem::copy(tone, docroot.path() / "电台 {一}.mp3");
    std::filesystem::create_directory(docroot.path() / "my hls");
    std::filesystem::copy(tone, docroot.path() / "my hls" / "part 1.mp3");
    std::ofstream(docroot.path() / "my hls" / "index.m3u8")
        << "#EXTM3U\n#EXT-X-TARGETDURATION:8\n#EXTINF:8,\npart 1.mp3\n#EXT-X-ENDLIST\n";
    korvane::testing::WebServer web(docroot.path());
    HttpClient client(quick_settings());
    // A raw space, an already encoded space, non-ASCII text with braces, and an HLS playlist whose
    // segment name holds a space; each must reach on-air.
    for (const std::string path : {"/my station.mp3", "/my%20station.mp3", "/电台 {一}.mp3", "/my hls/index.m3u8"}) {
        const audio_test::BoundedRun r = audio_test::play_bounded(client, web.url(path), audio_test::is_on_air);
        EXPECT_TRUE(r.on_air) << path << ": " << r.result.failure().value_or("");
    }
    audio_test::LogFolder log;
    // The harness run must log the request with the link exactly as typed, raw space included.
    const std::string out = audio_test::run_harness({web.url("/my station.mp3"), "--seconds", "10", "--after-on-air", "0.2"});
    EXPECT_NE(out.find("saw_on_air=1"), std::string::npos) << out;
    EXPECT_NE(out.find("播放请求 " + web.url("/my station.mp3") + "\n"), std::string::npos) << out;
    web.stop();
    const auto requests = web.requests();
    // The raw and the pre-encoded links both go out as %20, and the harness run adds a third such
    // request; the non-ASCII name goes out with its UTF-8 bytes and braces percent-encoded, and
    // the playlist's relative segment is requested once with its space encoded.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /my%20station.mp3 HTTP/1.1"), 3) << requests.size();
    EXPECT_EQ(std::count(requests.begin(), requests.end(),
                         "GET /%E7%94%B5%E5%8F%B0%20%7B%E4%B8%80%7D.mp3 HTTP/1.1"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /my%20hls/part%201.mp3 HTTP/1.1"), 1);
}
