// The whole engine: start_audio on SDL's disk driver, the worker on the local
// server, the status as the status poll reads it.
#include "engine/player.h"
#include "engine/output/resampler.h"
#include "engine/shared_audio_state.h"

#include "engine/engine_test_support.h"
#include "engine/media_fixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <mutex>
#include <numbers>
#include <thread>

using korvane::PlayerHandle;
using korvane::PlaybackState;
using namespace std::chrono_literals;

namespace {

// The sound whose level and pitch are measured: from 0.2 s of sound after the
// first (past the encoders' fade-in), half a second of sound. Gaps of silence
// that a starved output writes in between on a slow machine are left out.
constexpr std::size_t kMeasureFrom = 9600;
constexpr std::size_t kMeasureFrames = 24000;

std::vector<audio_test::Stretch> measured_sound(const std::vector<float>& out)
{
    const std::size_t first = audio_test::first_sound_frame(out);
    if (first == std::string::npos)
        return {};
    return audio_test::sounding_stretches(out, first, kMeasureFrom, kMeasureFrames);
}

// An engine on the disk driver, stopped and waited for at the end so that
// nothing of it outlives the test's environment.
struct Engine {
    audio_test::LogFolder log;
    audio_test::DiskOutput disk;
    PlayerHandle player;
    std::weak_ptr<korvane::SharedAudioState> shared;

    explicit Engine(korvane::AudioOptions options = {})
        : player(korvane::start_audio(options)), shared(player.shared_state())
    {
    }

    korvane::PlaybackStatus status() const { return korvane::read_audio_status(player); }
    korvane::PlaybackState state() const { return status().state; }

    bool wait_on_air(std::chrono::milliseconds limit = 10000ms)
    {
        return audio_test::wait_until([&] { return state() == PlaybackState::OnAir; }, limit);
    }

    bool wait_status(const std::string& text)
    {
        return audio_test::wait_until([&] {
            const auto s = status();
            return s.state == PlaybackState::Failed && s.failure == text;
        });
    }

    // Stops playback, shuts the engine down and waits for the worker.
    void finish()
    {
        if (!player.has_audio())
            return;
        korvane::request_stop(player);
        player = PlayerHandle();
        EXPECT_TRUE(audio_test::wait_for_worker_exit(shared));
    }

    ~Engine() { finish(); }
};

}  // namespace

TEST(StartAudio, WithoutAnOutputDeviceLogsWhyAndRunsWithoutSound)
{
    audio_test::LogFolder log;
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    PlayerHandle player = korvane::start_audio();
    EXPECT_FALSE(player.has_audio());
    EXPECT_EQ(player.shared(), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"音频输出初始化失败: 没有可用的音频输出设备"});

    // Every operation is a no-op on the no-audio form.
    korvane::request_play(player, "http://127.0.0.1:9/x");
    korvane::request_stop(player);
    korvane::set_output_volume(player, 30);
    EXPECT_EQ(korvane::read_audio_status(player), korvane::PlaybackStatus{});
    EXPECT_EQ(log.lines().size(), 1U);
}

TEST(StartAudio, OpensTheDeviceInItsOwnFormatAndSetsTheOutputRate)
{
    Engine e;
    ASSERT_TRUE(e.player.has_audio());
    EXPECT_EQ(e.player.shared()->output_rate.load(), 48000U);
    EXPECT_EQ(e.player.shared()->volume.load(), 70U);
    korvane::set_output_volume(e.player, 130);
    EXPECT_EQ(e.player.shared()->volume.load(), 100U);
    korvane::set_output_volume(e.player, -4);
    EXPECT_EQ(e.player.shared()->volume.load(), 0U);
    EXPECT_TRUE(e.log.lines().empty());
}

TEST(AudioOutputError, DeviceThatStopsIsLoggedOnceAndStaysEnded)
{
    // The disk driver gives up on its device when a write fails, and leaves
    // no description of its own; SDL's is logged where this thread has one.
    for (const char* sdl_says : {"", "Disk write failed"}) {
        audio_test::LogFolder log;
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv target("SDL_DISKAUDIOFILE", "/dev/full");
        PlayerHandle player = korvane::start_audio();
        ASSERT_TRUE(player.has_audio());
        if (*sdl_says != 0)
            SDL_SetError("%s", sdl_says);
        ASSERT_TRUE(audio_test::wait_until([&] {
            korvane::read_audio_status(player);
            return log.count_starting_with("音频输出错误: ") == 1;
        }));
        for (int i = 0; i < 5; ++i) {
            korvane::read_audio_status(player);
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(log.count_starting_with("音频输出错误: "), 1U);
        EXPECT_TRUE(log.has_line(std::string("音频输出错误: ")
                                 + (*sdl_says != 0 ? sdl_says : "the audio device stopped (removed or failed)")));
        const auto shared = std::weak_ptr(player.shared_state());
        player = PlayerHandle();
        EXPECT_TRUE(audio_test::wait_for_worker_exit(shared));
    }
}

// What a starved output writes: the tone in stretches with runs of silence in
// between. The gaps change neither the level nor the pitch measured, and a
// tone at the wrong pitch still reads at its own.
TEST(SoundingStretches, GapsOfSilenceChangeNeitherLevelNorPitch)
{
    for (const double pitch : {1000.0, 918.0, 1090.0}) {
        for (const std::size_t gap : {std::size_t{0}, std::size_t{16}, std::size_t{2000}}) {
            SCOPED_TRACE(testing::Message() << pitch << " Hz, gaps of " << gap);
            std::vector<float> out(4800 * 2, 0.0F);  // silence before the first sound
            double phase = 0.3;  // no exact zero at the start of the sound
            for (int stretch = 0; stretch < 12; ++stretch) {
                for (int i = 0; i < 3000; ++i) {
                    const auto v = static_cast<float>(0.25 * std::sin(phase));
                    out.push_back(v);
                    out.push_back(v / 2);
                    phase += 2 * std::numbers::pi * pitch / 48000;
                }
                out.insert(out.end(), gap * 2, 0.0F);
            }
            const auto sound = audio_test::sounding_stretches(out, 0, 3000, 24000);
            ASSERT_EQ(audio_test::frame_count(sound), 24000U);
            EXPECT_EQ(sound.front().begin, 4800U + 3000 + (gap >= 16 ? gap : 0));
            EXPECT_EQ(sound.size(), gap >= 16 ? 8U : 1U);
            const auto left = audio_test::measure_tone(out, 0, sound, 48000);
            const auto right = audio_test::measure_tone(out, 1, sound, 48000);
            EXPECT_NEAR(left.frequency, pitch, 2);
            EXPECT_NEAR(right.frequency, pitch, 2);
            EXPECT_NEAR(left.amplitude, 0.25, 0.001);
            EXPECT_NEAR(right.amplitude, 0.125, 0.001);
        }
    }
}

// The output thread may start some time after the file is opened (a loaded
// machine), so a test's first reads can find no file yet, an empty one, or a
// sample cut in half.
TEST(DiskOutput, OutputNotWrittenYetReadsAsNoSamples)
{
    audio_test::DiskOutput disk;
    EXPECT_TRUE(disk.samples().empty());
    std::ofstream(disk.path(), std::ios::binary).flush();
    EXPECT_TRUE(disk.samples().empty());
    const float written[2] = {0.25F, -0.5F};
    std::ofstream(disk.path(), std::ios::binary).write(reinterpret_cast<const char*>(written), 6);
    EXPECT_EQ(disk.samples(), std::vector<float>{0.25F});
}

TEST(EnginePlayback, ContinuousFormatsReachTheOutputAtTheirLevelAndPitch)
{
    audio_test::StreamServer server;
    struct Case {
        const char* file;
        const char* started;
        double left;  // amplitude at volume 100
        double right;
    };
    for (const Case& c : {Case{"tone.mp3", "开始出声 mp3 2ch 44100Hz", 0.5, 0.25},
                          Case{"tone.aac", "开始出声 aac 2ch 32000Hz", 0.5, 0.25},
                          Case{"tone.m4a", "开始出声 aac 1ch 44100Hz", 0.5, 0.5},
                          Case{"tone.ogg", "开始出声 ogg 1ch 22050Hz", 0.5, 0.5}}) {
        SCOPED_TRACE(c.file);
        std::vector<float> out;
        {
            Engine e;
            ASSERT_TRUE(e.player.has_audio());
            korvane::set_output_volume(e.player, 50);
            const std::string url = server.url(std::string("/file/") + c.file);
            korvane::request_play(e.player, url);
            const auto first = e.state();
            EXPECT_TRUE(first == PlaybackState::Tuning || first == PlaybackState::OnAir);
            ASSERT_TRUE(e.wait_on_air());
            // The disk driver writes in real time: wait (bounded, for slow
            // machines) until it holds the sound that is measured below.
            ASSERT_TRUE(audio_test::wait_until(
                [&] { return audio_test::frame_count(measured_sound(e.disk.samples())) == kMeasureFrames; },
                30000ms, 100ms));
            // The files hold eight seconds, and the end is told once the
            // output has taken all of their sound. A test thread held up
            // until then (a loaded machine under the thread sanitizer) finds
            // that end, which is right as long as all the sound was heard.
            const korvane::PlaybackStatus status = e.status();
            const bool heard_to_the_end = status.state == PlaybackState::Failed && status.failure == "流已结束";
            std::vector<std::string> logged{"播放请求 " + url, c.started};
            if (heard_to_the_end) {
                const auto all = e.disk.samples();
                const std::size_t first = audio_test::first_sound_frame(all);
                EXPECT_GE(audio_test::frame_count(audio_test::sounding_stretches(all, first, 0, all.size())), 7.5 * 48000)
                    << "the end was told before the file had been heard";
                logged.push_back("播放失败: 流已结束");
            } else {
                EXPECT_EQ(status.state, PlaybackState::OnAir);
            }
            e.finish();
            EXPECT_EQ(e.log.lines(), logged);
            out = e.disk.samples();
        }
        const auto sound = measured_sound(out);
        ASSERT_EQ(audio_test::frame_count(sound), kMeasureFrames);
        const auto left = audio_test::measure_tone(out, 0, sound, 48000);
        const auto right = audio_test::measure_tone(out, 1, sound, 48000);
        EXPECT_NEAR(left.frequency, 1000, 20);
        EXPECT_NEAR(right.frequency, 1000, 20);
        EXPECT_NEAR(left.amplitude, c.left * 0.5, c.left * 0.5 * 0.1);
        EXPECT_NEAR(right.amplitude, c.right * 0.5, c.right * 0.5 * 0.1);
    }
}

TEST(EnginePlayback, FailureReachesTheStatusAndTheLogWithTheUrlMasked)
{
    audio_test::StreamServer server;
    Engine e;
    const std::string url = server.url("/status/404?token=secret");
    korvane::request_play(e.player, url);
    ASSERT_TRUE(e.wait_status("HTTP 404"));
    EXPECT_EQ(e.log.lines(), (std::vector<std::string>{"播放请求 " + server.url("/status/404?token=***"),
                                                       "播放失败: HTTP 404"}));

    // The next request clears the old failure before anything else happens.
    korvane::request_play(e.player, server.url("/file/tone.mp3?loop=1"));
    EXPECT_NE(e.state(), PlaybackState::Failed);
    EXPECT_TRUE(e.wait_on_air());
}

TEST(EnginePlayback, StreamThatEndsCountsAsAFailure)
{
    audio_test::StreamServer server;
    Engine e;
    korvane::request_play(e.player, server.url("/file/tone.mp3?bytes=30000"));
    ASSERT_TRUE(e.wait_on_air());
    ASSERT_TRUE(e.wait_status("流已结束"));
    // The worker logs its result just after it has published it.
    EXPECT_TRUE(audio_test::wait_until([&] { return e.log.has_line("播放失败: 流已结束"); }))
        << "the end was not logged";
    // The end is told once the output has taken all the stream's sound, so
    // the skip that follows it flushes nothing.
    std::lock_guard lock(e.player.shared()->ring_lock);
    EXPECT_TRUE(e.player.shared()->ring.empty());
}

TEST(EnginePlayback, StalledStreamFailsAfterTheShortenedReadLimit)
{
    audio_test::StreamServer server;
    korvane::AudioOptions options;
    options.http.read_timeout = 500ms;
    Engine e(options);
    korvane::request_play(e.player, server.url("/file/tone.mp3?bytes=30000&stall=30"));
    ASSERT_TRUE(audio_test::wait_until([&] { return e.state() == PlaybackState::Failed; }));
    EXPECT_TRUE(e.status().failure.starts_with("读取失败：")) << e.status().failure;
}

TEST(EnginePlayback, PlayWhilePlayingTakesTheNewRequestAndDropsTheOldResult)
{
    audio_test::StreamServer server;
    Engine e;
    korvane::request_play(e.player, server.url("/file/tone.mp3?loop=1"));
    ASSERT_TRUE(e.wait_on_air());
    // Let the ring fill up to its bound, so the old playback sits in its wait.
    std::this_thread::sleep_for(300ms);
    korvane::request_play(e.player, server.url("/status/404"));
    EXPECT_EQ(e.state(), PlaybackState::Tuning);
    ASSERT_TRUE(e.wait_status("HTTP 404"));
    EXPECT_EQ(e.log.count_starting_with("播放失败: "), 1U);
    EXPECT_FALSE(e.log.has_line("播放结束"));
}

TEST(EnginePlayback, StopWhilePlayingLeavesTheFlagsCleared)
{
    audio_test::StreamServer server;
    Engine e;
    korvane::request_play(e.player, server.url("/file/tone.mp3?loop=1"));
    ASSERT_TRUE(e.wait_on_air());
    korvane::request_stop(e.player);
    for (int i = 0; i < 25; ++i) {
        ASSERT_EQ(e.state(), PlaybackState::Standby) << i;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(e.log.count_starting_with("播放失败: "), 0U);
    EXPECT_FALSE(e.log.has_line("播放结束"));
    // The ring drains and nothing more arrives.
    ASSERT_TRUE(audio_test::wait_until([&] {
        std::lock_guard lock(e.player.shared()->ring_lock);
        return e.player.shared()->ring.empty();
    }));
}

TEST(EnginePlayback, HundredsOfRapidRequestsEndWithTheLastOnePlaying)
{
    audio_test::StreamServer server;
    Engine e;
    const std::string stream = server.url("/file/tone.mp3?loop=1");
    for (int i = 0; i < 150; ++i) {
        korvane::request_play(e.player, stream);
        korvane::set_output_volume(e.player, i % 101);
        (void)korvane::read_audio_status(e.player);
        if (i % 10 == 3)
            std::this_thread::sleep_for(5ms);
        korvane::request_stop(e.player);
    }
    korvane::request_play(e.player, stream);
    ASSERT_TRUE(e.wait_on_air(60000ms));
    const auto s = e.status();
    EXPECT_EQ(s.state, PlaybackState::OnAir);
    EXPECT_TRUE(s.failure.empty());
    EXPECT_EQ(e.log.count_starting_with("播放请求 "), 151U);
    EXPECT_EQ(e.log.count_starting_with("播放失败: "), 0U);
    EXPECT_FALSE(e.log.has_line("播放结束"));
}

// An endless stream fills the ring, and the worker waits there for room when
// the handle is released: the output stops with it, so no room ever comes;
// the shutdown itself must end that wait and the worker.
TEST(EnginePlayback, ReleasingTheHandleWhileTheRingIsFullEndsTheWorker)
{
    audio_test::StreamServer server;
    Engine e;
    korvane::request_play(e.player, server.url("/file/tone.mp3?loop=1"));
    ASSERT_TRUE(e.wait_on_air());
    korvane::SharedAudioState& shared = *e.player.shared();
    const std::size_t limit = korvane::ring_limit(shared.output_rate.load());
    ASSERT_TRUE(audio_test::wait_until([&] {
        std::lock_guard lock(shared.ring_lock);
        return shared.ring.size() + 2 * 2048 >= limit;
    })) << "the ring never filled";
    e.player = PlayerHandle();
    EXPECT_TRUE(audio_test::wait_for_worker_exit(e.shared)) << "the worker stays in the full ring's wait";
}

// A request stuck on a server that trickles (its header, its body, an HLS
// segment) ends as soon as the next one arrives: with the read limit at its
// 15 s, the next station sounds long before that limit could pass.
TEST(EnginePlayback, SwitchingAwayFromATricklingServerSoundsTheNextStationAtOnce)
{
    korvane::testing::TestServer hls(korvane::testing::media_dir(),
                                     R"({"files": {"/slow.m3u8": {"text": "#EXTM3U\n#EXTINF:1,\nslow.ts\n"},
                                                   "/slow.ts": {"file": "tone.ts", "trickle": 1}}})");
    audio_test::StreamServer server;
    struct Case {
        std::string url;
        std::string waits_on;  // the request the stuck transfer is waiting in
        const korvane::testing::TestServer& at;
    };
    const Case cases[] = {
        {server.url("/trickle-headers?interval=1"), "/trickle-headers?interval=1", server},
        {server.url("/file/tone.mp3?bytes=2000&trickle=5"), "/file/tone.mp3?bytes=2000&trickle=5", server},
        {hls.url("/slow.m3u8"), "/slow.ts", hls},
    };
    for (const auto& c : cases) {
        Engine e;
        korvane::request_play(e.player, c.url);
        ASSERT_TRUE(audio_test::wait_until([&] { return c.at.count(c.waits_on) == 1; })) << c.url;
        std::this_thread::sleep_for(100ms);  // into the wait
        korvane::request_play(e.player, server.url("/file/tone.mp3?loop=1"));
        EXPECT_TRUE(e.wait_on_air(8000ms)) << c.url;
        EXPECT_EQ(e.log.count_starting_with("播放失败: "), 0U) << c.url;
    }
}

// Thirty quick requests over a good, a refused and a never-answering server,
// then a good one: only the last is fetched once the burst has passed, so it
// sounds within one normal fetch, not after thirty. The worker leaves each
// transfer as soon as the next request is made, so it may take a request of
// the burst while that is still the current one: a refused link then fails
// before the next request is made, and that failure is its own; no other
// request of the burst reports anything.
TEST(EnginePlayback, ABurstOfRequestsSoundsTheLastOneWithinOneFetch)
{
    audio_test::StreamServer server;
    int refused_port = 0;
    {
        audio_test::StreamServer gone;
        refused_port = gone.port();
    }
    const std::string urls[] = {server.url("/file/tone.mp3?loop=1"),
                                "http://127.0.0.1:" + std::to_string(refused_port) + "/x",
                                server.url("/stall-headers")};
    Engine e;
    for (int i = 0; i < 30; ++i)
        korvane::request_play(e.player, urls[i % 3]);
    korvane::request_play(e.player, server.url("/file/tone.mp3?loop=1&last"));
    EXPECT_TRUE(e.wait_on_air(8000ms));
    EXPECT_EQ(server.count("/file/tone.mp3?loop=1&last"), 1U);
    EXPECT_LT(server.requests().size(), 31U);
    EXPECT_EQ(e.log.count_starting_with("播放失败: "), e.log.count_starting_with("播放失败: 网络错误："));
    EXPECT_LE(e.log.count_starting_with("播放失败: "), 10U);
    EXPECT_FALSE(e.log.has_line("播放结束"));
}

TEST(PlayHarness, PlaysAUrlAndPrintsTheFlagsAndLogLines)
{
    audio_test::StreamServer server;
    audio_test::DiskOutput disk;
    const std::string out = audio_test::run_harness({server.url("/file/tone.mp3"), "--seconds", "30", "--after-on-air", "1.5"});
    EXPECT_NE(out.find("audio=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("tuning=1 on_air=0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("tuning=0 on_air=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("first_sound_ms="), std::string::npos) << out;
    EXPECT_NE(out.find("saw_tuning=1 saw_on_air=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("] 开始出声 mp3 2ch 44100Hz\n"), std::string::npos) << out;
    EXPECT_GT(disk.samples().size(), 48000U);
}
