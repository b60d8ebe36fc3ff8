#include "engine/audio_worker.h"
#include "engine/playback.h"
#include "engine/shared_audio_state.h"

#include "engine/engine_test_support.h"
#include "engine/frame_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <optional>
#include <mutex>
#include <thread>

using korvane::AudioCommandChannel;
using korvane::Playback;
using korvane::PlaybackResult;
using korvane::SharedAudioState;
using namespace std::chrono_literals;

namespace {

korvane::FramePtr stereo_frame(int frames)
{
    return audio_test::make_frame(AV_SAMPLE_FMT_FLTP, 2, frames, 48000,
                                  [](int, int c) { return c == 0 ? 0.5 : -0.5; });
}

// A stream of ten 0.1 s frames that then ends with "流已结束", setting
// `ended` once it has handed its last frame over.
PlaybackResult ten_frames_then_end(Playback& playback, std::atomic<bool>& ended)
{
    for (int i = 0; i < 10; ++i)
        playback.take_frame(*stereo_frame(4800));
    ended = true;
    return korvane::Failure{"流已结束"};
}

std::size_t ring_size(SharedAudioState& shared)
{
    std::lock_guard lock(shared.ring_lock);
    return shared.ring.size();
}

// Takes up to `floats` from the front of the ring, as the output does.
void take_from_ring(SharedAudioState& shared, std::size_t floats)
{
    std::lock_guard lock(shared.ring_lock);
    for (std::size_t i = 0; i < floats && !shared.ring.empty(); ++i)
        shared.ring.pop_front_or_zero();
}

std::optional<std::string> status_of(SharedAudioState& shared)
{
    std::lock_guard lock(shared.status_lock);
    return shared.status;
}

// What request_play does to the shared state, and its command.
std::uint64_t play(SharedAudioState& shared, AudioCommandChannel& ch, std::string url)
{
    const auto generation = shared.generation.fetch_add(1) + 1;
    {
        std::lock_guard lock(shared.status_lock);
        shared.status.reset();
    }
    shared.tuning.exchange(true);
    shared.on_air.exchange(false);
    {
        std::lock_guard lock(shared.ring_lock);
        shared.ring.clear();
    }
    ch.send(korvane::PlayRequest{std::move(url), generation});
    return generation;
}

// A stream player whose playbacks are scripted by the test.
class FakePlayer final : public korvane::StreamPlayer {
public:
    std::function<PlaybackResult(Playback&, const std::string&)> script;
    std::atomic<int> started{0};

    PlaybackResult play(Playback& playback, const std::string& url) override
    {
        ++started;
        return script(playback, url);
    }
};

struct Worker {
    SharedAudioState shared;
    AudioCommandChannel commands;
    FakePlayer player;
    std::thread thread;
    std::atomic<bool> ended{false};

    void start()
    {
        thread = std::thread([this] {
            korvane::run_audio_worker(commands, shared, player);
            ended = true;
        });
    }
    // Waits (bounded) for the worker's loop to return.
    void join(std::string_view why)
    {
        audio_test::join_within(thread, [this] { return ended.load(); }, 20000ms, why);
    }
    ~Worker()
    {
        commands.close();
        if (thread.joinable())
            join("the worker, its channel closed,");
    }
};

// A playback of the current request, which is still tuning.
struct TuningPlayback {
    SharedAudioState shared;
    AudioCommandChannel ch;
    Playback playback{shared, ch, 1};

    TuningPlayback()
    {
        shared.generation = 1;
        shared.tuning = true;
    }
};

}  // namespace

TEST(GenerationRule, SupersededPlaybackStillAppendsItsFrameButLeavesTheFlags)
{
    TuningPlayback t;
    auto& [shared, ch, playback] = t;
    EXPECT_TRUE(playback.keep_going());

    playback.take_frame(*stereo_frame(100));
    EXPECT_TRUE(shared.on_air.load());
    EXPECT_FALSE(shared.tuning.load());
    EXPECT_EQ(ring_size(shared), 2U * 99U);

    // A stop arrives mid-stream: the rest of the packet still reaches the
    // ring, but the flags stay as the stop left them.
    shared.generation.fetch_add(1);
    shared.on_air = false;
    shared.tuning = false;
    playback.take_frame(*stereo_frame(100));
    EXPECT_FALSE(shared.on_air.load());
    EXPECT_FALSE(shared.tuning.load());
    EXPECT_EQ(ring_size(shared), 2U * 199U);
    EXPECT_FALSE(playback.keep_going());
}

TEST(GenerationRule, FrameThatGivesNoSoundLeavesTheRequestTuning)
{
    TuningPlayback t;
    auto& [shared, ch, playback] = t;
    auto frame = stereo_frame(100);
    frame->format = AV_SAMPLE_FMT_NB;  // a sample format the engine cannot take
    playback.take_frame(*frame);
    EXPECT_FALSE(shared.on_air.load());
    EXPECT_TRUE(shared.tuning.load());
    EXPECT_EQ(ring_size(shared), 0U);
}

TEST(GenerationRule, WaitingCommandEndsThePlaybackAndStaysQueued)
{
    SharedAudioState shared;
    AudioCommandChannel ch;
    Playback playback(shared, ch, 0);
    EXPECT_TRUE(playback.keep_going());
    ch.send(korvane::StopRequest{});
    EXPECT_TRUE(playback.is_current());
    EXPECT_FALSE(playback.keep_going());
    EXPECT_TRUE(std::holds_alternative<korvane::StopRequest>(*ch.receive()));
}

TEST(AudioWorker, ReportsEndsAndFailuresOfTheCurrentRequest)
{
    audio_test::LogFolder log;
    Worker w;
    w.player.script = [](Playback& playback, const std::string& url) {
        playback.take_frame(*stereo_frame(10));
        return url == "bad" ? PlaybackResult(korvane::Failure{"HTTP 404"}) : PlaybackResult(korvane::QuietEnd{});
    };
    w.start();

    play(w.shared, w.commands, "bad");
    // The output takes the ring's sound; the end is told once it has.
    ASSERT_TRUE(audio_test::wait_until([&] {
        take_from_ring(w.shared, 64);
        return log.has_line("播放失败: HTTP 404");
    }));
    ASSERT_TRUE(audio_test::wait_until([&] {
        std::lock_guard lock(w.shared.status_lock);
        return w.shared.status == std::optional<std::string>("HTTP 404");
    }));
    EXPECT_FALSE(w.shared.on_air.load());
    EXPECT_FALSE(w.shared.tuning.load());

    play(w.shared, w.commands, "good");
    ASSERT_TRUE(audio_test::wait_until([&] {
        take_from_ring(w.shared, 64);
        return log.has_line("播放结束");
    }));
    EXPECT_FALSE(w.shared.on_air.load());
    EXPECT_FALSE(w.shared.tuning.load());
    std::lock_guard lock(w.shared.status_lock);
    EXPECT_FALSE(w.shared.status.has_value());
}

TEST(AudioWorker, TellsAnEndOnlyOnceItsSoundHasPlayedOutStillOnAir)
{
    audio_test::LogFolder log;
    Worker w;
    std::atomic<bool> ended{false};
    w.player.script = [&](Playback& playback, const std::string&) { return ten_frames_then_end(playback, ended); };
    w.start();
    play(w.shared, w.commands, "ends");
    ASSERT_TRUE(audio_test::wait_until([&] { return ended.load(); }));
    // The test is the output: until it has taken the last sample the end
    // may not be told, and the request shows on air all the while.
    while (ring_size(w.shared) > 0) {
        ASSERT_EQ(status_of(w.shared), std::nullopt) << ring_size(w.shared) << " floats still to play";
        ASSERT_TRUE(w.shared.on_air.load());
        ASSERT_FALSE(log.has_line("播放失败: 流已结束"));
        take_from_ring(w.shared, 4000);
    }
    ASSERT_TRUE(audio_test::wait_until([&] { return status_of(w.shared) == std::optional<std::string>("流已结束"); }));
    EXPECT_FALSE(w.shared.on_air.load());
    EXPECT_TRUE(log.has_line("播放失败: 流已结束"));
}

TEST(AudioWorker, AStopANewRequestOrAnEndedOutputCutsThePlayOutShort)
{
    struct Case {
        const char* what;
        std::function<void(Worker&)> cut;
        bool end_told;  // the ended playback still reports its end
    };
    const Case cases[] = {
        {"a stop",
         [](Worker& w) {
             w.shared.generation.fetch_add(1);
             {
                 std::lock_guard lock(w.shared.ring_lock);
                 w.shared.ring.clear();
             }
             w.commands.send(korvane::StopRequest{});
             play(w.shared, w.commands, "next");
         },
         false},
        {"a new request", [](Worker& w) { play(w.shared, w.commands, "next"); }, false},
        {"the output ending",
         [](Worker& w) {
             w.shared.output_ended = true;
             audio_test::wait_until([&] { return status_of(w.shared).has_value(); });
             play(w.shared, w.commands, "next");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio_test::LogFolder log;
        Worker w;
        std::atomic<bool> ended{false};
        w.player.script = [&](Playback& playback, const std::string& url) {
            if (url == "next")
                return PlaybackResult(korvane::Failure{"next failed"});
            return ten_frames_then_end(playback, ended);
        };
        w.start();
        play(w.shared, w.commands, "ends");
        ASSERT_TRUE(audio_test::wait_until([&] { return ended.load(); }));
        c.cut(w);
        // Nothing takes the ring's sound here: the worker goes on without it.
        ASSERT_TRUE(audio_test::wait_until([&] { return log.has_line("播放失败: next failed"); }));
        EXPECT_EQ(log.has_line("播放失败: 流已结束"), c.end_told);
        EXPECT_EQ(w.player.started.load(), 2);
    }
}

TEST(AudioWorker, SupersededResultIsDroppedAndTheNextRequestIsTaken)
{
    audio_test::LogFolder log;
    Worker w;
    std::atomic<bool> first_running{false};
    std::atomic<bool> tuning_checked{false};
    w.player.script = [&](Playback& playback, const std::string& url) {
        if (url == "second") {
            // Holds its result until the test has seen the flags the request
            // set; the result report would clear them.
            audio_test::wait_until([&] { return tuning_checked.load(); });
            return korvane::Failure{"second failed"};
        }
        first_running = true;
        // Plays until superseded, then ends with a failure nobody owns.
        while (playback.is_current())
            playback.take_frame(*stereo_frame(64));
        playback.take_frame(*stereo_frame(64));
        return korvane::Failure{"first failed"};
    };
    w.start();

    play(w.shared, w.commands, "first");
    ASSERT_TRUE(audio_test::wait_until([&] { return first_running.load() && w.shared.on_air.load(); }));
    play(w.shared, w.commands, "second");
    EXPECT_TRUE(w.shared.tuning.load());
    tuning_checked = true;
    // The output takes what the first left in the ring; then the end is told.
    ASSERT_TRUE(audio_test::wait_until([&] {
        take_from_ring(w.shared, 64);
        return log.has_line("播放失败: second failed");
    }));
    EXPECT_EQ(log.count_starting_with("播放失败: "), 1U);
    EXPECT_FALSE(log.has_line("播放结束"));
    EXPECT_EQ(w.player.started.load(), 2);
}

TEST(AudioWorker, RequestsSupersededWhileTheyWaitedAreNeverPlayed)
{
    audio_test::LogFolder log;
    Worker w;
    std::atomic<bool> release{false};
    std::vector<std::string> played;  // worker thread, read after join
    w.player.script = [&](Playback&, const std::string& url) {
        played.push_back(url);
        if (url == "first")
            audio_test::wait_until([&] { return release.load(); });
        return korvane::Failure{url + " failed"};
    };
    w.start();
    play(w.shared, w.commands, "first");
    ASSERT_TRUE(audio_test::wait_until([&] { return w.player.started.load() == 1; }));
    for (int i = 0; i < 30; ++i) {
        play(w.shared, w.commands, "burst " + std::to_string(i));
        if (i % 3 == 0) {
            w.shared.generation.fetch_add(1);
            w.commands.send(korvane::StopRequest{});
        }
    }
    play(w.shared, w.commands, "last");
    release = true;
    ASSERT_TRUE(audio_test::wait_until([&] { return log.has_line("播放失败: last failed"); }));
    w.commands.send(korvane::ShutdownRequest{});
    w.join("the worker, after a shutdown request,");
    EXPECT_EQ(played, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(log.count_starting_with("播放失败: "), 1U);
}

TEST(AudioWorker, StopWhileIdleIsIgnoredAndShutdownEndsTheLoop)
{
    audio_test::LogFolder log;
    Worker w;
    w.player.script = [](Playback&, const std::string&) { return korvane::Failure{"boom"}; };
    {
        std::lock_guard lock(w.shared.status_lock);
        w.shared.status = "old failure";
    }
    w.start();
    w.shared.generation.fetch_add(1);
    w.commands.send(korvane::StopRequest{});
    w.commands.send(korvane::ShutdownRequest{});
    // A request behind the shutdown is never played.
    w.commands.send(korvane::PlayRequest{"late", w.shared.generation.load()});
    w.join("the worker, after a shutdown request,");
    EXPECT_EQ(w.player.started.load(), 0);
    std::lock_guard lock(w.shared.status_lock);
    EXPECT_EQ(w.shared.status, std::optional<std::string>("old failure"));
    EXPECT_TRUE(log.lines().empty());
}

