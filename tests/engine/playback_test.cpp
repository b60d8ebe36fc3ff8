#include "engine/audio_worker.h"
#include "engine/output/audio_output.h"
#include "engine/output/output_fill.h"
#include "engine/playback.h"
#include "engine/shared_audio_state.h"

#include "engine/engine_test_support.h"
#include "engine/frame_fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <iostream>
#include <functional>
#include <optional>
#include <mutex>
#include <thread>

using korvane::AudioCommandChannel;
using korvane::Playback;
using korvane::PlaybackResult;
using korvane::PlaybackState;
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

// What request_play and request_stop do to the shared state, and their
// commands.
std::uint64_t play(SharedAudioState& shared, AudioCommandChannel& ch, std::string url)
{
    const auto generation = shared.begin_play();
    ch.send(korvane::PlayRequest{std::move(url), generation});
    return generation;
}

std::uint64_t stop(SharedAudioState& shared, AudioCommandChannel& ch)
{
    const auto generation = shared.begin_stop();
    ch.send(korvane::StopRequest{});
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
    std::atomic<bool> finished{false};  // the loop has returned

    void start()
    {
        thread = std::thread([this] {
            korvane::run_audio_worker(commands, shared, player);
            finished = true;
        });
    }
    // Waits (bounded) for the worker's loop to return.
    void join(std::string_view why)
    {
        audio_test::join_within(thread, [this] { return finished.load(); }, 20000ms, why);
    }
    ~Worker()
    {
        commands.close();
        if (thread.joinable())
            join("the worker, its channel closed,");
    }
};

// The log file made a pipe that the test holds full: a log line written now
// waits in its write until the test reads, and the test learns from the file
// system's notices when the writer has opened the file. So the writer is held
// inside its log line for as long as the test wants.
class BlockingLog {
public:
    explicit BlockingLog(const std::filesystem::path& file) : file_(file)
    {
        made_ = ::mkfifo(file.c_str(), 0600) == 0;
        // Both ends at once, so that neither this open nor the writer's waits.
        pipe_ = ::open(file.c_str(), O_RDWR | O_NONBLOCK);
        const char fill[512] = {};
        while (pipe_ >= 0 && ::write(pipe_, fill, sizeof fill) > 0) {
        }
        while (pipe_ >= 0 && ::write(pipe_, fill, 1) > 0) {
        }
        notices_ = ::inotify_init1(IN_NONBLOCK);
        watched_ = notices_ >= 0 && ::inotify_add_watch(notices_, file.c_str(), IN_OPEN) >= 0;
    }
    ~BlockingLog()
    {
        release();
        // Later lines go to a plain file instead of waiting for a reader.
        ::unlink(file_.c_str());
        if (pipe_ >= 0)
            ::close(pipe_);
        if (notices_ >= 0)
            ::close(notices_);
    }
    BlockingLog(const BlockingLog&) = delete;
    BlockingLog& operator=(const BlockingLog&) = delete;

    bool ready() const { return made_ && pipe_ >= 0 && watched_; }

    // Waits (bounded) until someone opens the log to write a line.
    bool wait_opened(std::chrono::milliseconds limit = 10000ms)
    {
        pollfd p{notices_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0)
            return false;
        char events[4096];
        return ::read(notices_, events, sizeof events) > 0;
    }

    // Empties the pipe, so that the held line and every later one is
    // written; returns what the writers wrote so far.
    const std::string& release()
    {
        char buf[65536];
        ssize_t n = 0;
        while (pipe_ >= 0 && (n = ::read(pipe_, buf, sizeof buf)) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] != 0)
                    text_ += buf[i];
            }
        }
        return text_;
    }

private:
    std::filesystem::path file_;
    bool made_ = false;
    int pipe_ = -1;
    int notices_ = -1;
    bool watched_ = false;
    std::string text_;  // what the writers wrote, without the filler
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

TEST(GenerationRule, SupersededPlaybackAppendsNothingAndLeavesTheFlags)
{
    TuningPlayback t;
    auto& [shared, ch, playback] = t;
    EXPECT_TRUE(playback.keep_going());

    playback.take_frame(*stereo_frame(100));
    EXPECT_TRUE(shared.on_air.load());
    EXPECT_FALSE(shared.tuning.load());
    EXPECT_EQ(ring_size(shared), 2U * 99U);

    // A stop arrives mid-stream: from then on nothing of the packet reaches
    // the ring, and the flags stay as the stop left them.
    shared.begin_stop();
    playback.take_frame(*stereo_frame(100));
    EXPECT_FALSE(shared.on_air.load());
    EXPECT_FALSE(shared.tuning.load());
    EXPECT_EQ(ring_size(shared), 0U);
    EXPECT_FALSE(playback.keep_going());
}

// A playback waits on the full ring in the middle of a decoded buffer when a
// request supersedes it: once the request has returned, not one frame of
// that buffer's rest may reach the emptied ring.
TEST(GenerationRule, PlaybackWaitingOnAFullRingAppendsNothingOnceSuperseded)
{
    const std::pair<const char*, std::function<void(SharedAudioState&, AudioCommandChannel&)>> cases[] = {
        {"a new request", [](SharedAudioState& s, AudioCommandChannel& ch) { play(s, ch, "next"); }},
        {"a stop", [](SharedAudioState& s, AudioCommandChannel& ch) { stop(s, ch); }},
    };
    for (const auto& [what, supersede] : cases) {
        SCOPED_TRACE(what);
        TuningPlayback t;
        auto& [shared, ch, playback] = t;
        const std::size_t limit = korvane::ring_limit(shared.output_rate.load());
        {
            std::lock_guard lock(shared.ring_lock);
            while (shared.ring.size() < limit - 2 * 100)
                shared.ring.push_back(0.25F);
        }
        std::atomic<bool> returned{false};
        std::thread decoder([&] {
            playback.take_frame(*stereo_frame(1152));  // fills the ring after 100 frames
            returned = true;
        });
        const bool waits = audio_test::wait_until([&] { return ring_size(shared) == limit; });
        EXPECT_TRUE(waits) << "the playback never filled the ring";
        std::this_thread::sleep_for(30ms);  // into its wait
        EXPECT_FALSE(returned.load());
        supersede(shared, ch);
        const bool ended = audio_test::wait_until([&] { return returned.load(); });
        EXPECT_TRUE(ended) << "the superseded playback stays in its wait";
        if (!ended) {
            shared.output_ended = true;  // let it go, whatever happens
            take_from_ring(shared, limit);
        }
        decoder.join();
        EXPECT_EQ(ring_size(shared), 0U) << "floats of the superseded buffer reached the ring";
    }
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

// A request made at the very moment a playback shows its request on air (the
// test seam holds that moment) owns the flags: a stop leaves standby, a new
// request tuning, never the old request's on air.
TEST(GenerationRule, RequestMadeAsThePlaybackGoesOnAirKeepsItsOwnFlags)
{
    struct Case {
        const char* what;
        std::function<void(SharedAudioState&, AudioCommandChannel&)> request;
        PlaybackState after;
    };
    const Case cases[] = {
        {"a stop", [](SharedAudioState& s, AudioCommandChannel& ch) { stop(s, ch); }, PlaybackState::Standby},
        {"a new request", [](SharedAudioState& s, AudioCommandChannel& ch) { play(s, ch, "next"); },
         PlaybackState::Tuning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TuningPlayback t;
        auto& [shared, ch, playback] = t;
        int calls = 0;
        shared.before_on_air = [&](std::uint64_t generation) {
            EXPECT_EQ(generation, 1U);
            if (calls++ == 0)
                c.request(shared, ch);
        };
        playback.take_frame(*stereo_frame(100));
        EXPECT_EQ(calls, 1);
        const korvane::PlaybackStatus status = shared.read_status();
        EXPECT_EQ(status.request, 2U);
        EXPECT_EQ(status.state, c.after);
        EXPECT_FALSE(shared.on_air.load());
        EXPECT_EQ(shared.tuning.load(), c.after == PlaybackState::Tuning);
    }
}

// A request shows on air when its sound starts, once the ring holds the start
// level, not with its first decoded buffer: until then it is tuning.
TEST(StartLevel, RequestIsOnAirOnceItsSoundStarts)
{
    SharedAudioState shared;
    AudioCommandChannel ch;
    const std::uint64_t request = shared.begin_play();
    Playback playback(shared, ch, request);
    const std::size_t level = korvane::start_level(shared.output_rate.load());
    while (ring_size(shared) + 2 * 4800 < level) {
        playback.take_frame(*stereo_frame(4800));
        ASSERT_FALSE(shared.on_air.load()) << ring_size(shared) << " floats in the ring";
        ASSERT_TRUE(shared.tuning.load());
    }
    playback.take_frame(*stereo_frame(4800));
    playback.take_frame(*stereo_frame(4800));
    EXPECT_TRUE(shared.on_air.load());
    EXPECT_FALSE(shared.tuning.load());
}

// A stream that ends with less than the start level in the ring (a short
// file, the end of a finite stream) is heard whole, on air meanwhile, and its
// end is told once the output has played it.
TEST(StartLevel, StreamShorterThanTheStartLevelIsHeardWhole)
{
    audio_test::LogFolder log;
    Worker w;
    w.shared.volume = 100;
    w.player.script = [](Playback& playback, const std::string&) {
        playback.take_frame(*stereo_frame(4800));  // 0.1 s
        return korvane::Failure{"流已结束"};
    };
    w.start();
    play(w.shared, w.commands, "short");
    std::vector<float> out(2 * 512);
    std::size_t heard = 0;
    bool on_air = false;
    // The test is the output.
    const bool told = audio_test::wait_until([&] {
        on_air = on_air || w.shared.on_air.load();
        korvane::fill_output(out, 2, w.shared);
        heard += static_cast<std::size_t>(std::count_if(out.begin(), out.end(), [](float s) { return s != 0.0F; }));
        return status_of(w.shared).has_value();
    }, 10000ms, 1ms);
    ASSERT_TRUE(told) << "the end was never told";
    EXPECT_EQ(heard, 2U * 4799U) << "the sound short of the start level was not heard whole";
    EXPECT_TRUE(on_air);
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
    // The worker logs its result just after it has published it.
    EXPECT_TRUE(audio_test::wait_until([&] { return log.has_line("播放失败: 流已结束"); }))
        << "the end was not logged";
}

// The play-out of an ended stream's sound ends on a stop or a new request.
// An output that has ended for good does not end it: nothing plays the sound
// out, so the playback waits, still on air and its end untold (the skip to
// the next station does not run on), until the next request.
TEST(AudioWorker, AStopOrANewRequestCutsThePlayOutShortAnEndedOutputWaitsForThem)
{
    struct Case {
        const char* what;
        std::function<void(Worker&)> cut;
    };
    const Case cases[] = {
        {"a stop",
         [](Worker& w) {
             stop(w.shared, w.commands);
             play(w.shared, w.commands, "next");
         }},
        {"a new request", [](Worker& w) { play(w.shared, w.commands, "next"); }},
        {"the output ending, then a new request",
         [](Worker& w) {
             w.shared.output_ended = true;
             const bool told = audio_test::wait_until([&] { return status_of(w.shared).has_value(); }, 300ms);
             EXPECT_FALSE(told) << "the end was told though its sound was never played out";
             EXPECT_TRUE(w.shared.on_air.load());
             EXPECT_EQ(w.player.started.load(), 1);
             play(w.shared, w.commands, "next");
         }},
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
        EXPECT_FALSE(log.has_line("播放失败: 流已结束"));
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
        if (i % 3 == 0)
            stop(w.shared, w.commands);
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
    stop(w.shared, w.commands);
    w.commands.send(korvane::ShutdownRequest{});
    // A request behind the shutdown is never played.
    w.commands.send(korvane::PlayRequest{"late", w.shared.generation.load()});
    w.join("the worker, after a shutdown request,");
    EXPECT_EQ(w.player.started.load(), 0);
    std::lock_guard lock(w.shared.status_lock);
    EXPECT_EQ(w.shared.status, std::optional<std::string>("old failure"));
    EXPECT_TRUE(log.lines().empty());
}


// The worker's result report, held inside its log line by a log that blocks:
// a request made in that moment owns the status. It never shows the old
// request's failure; a new request keeps its tuning flag, a stop shows
// standby. The report itself is still logged.
TEST(AudioWorker, RequestMadeWhileTheResultIsLoggedOwnsTheStatus)
{
    struct Case {
        const char* what;
        bool new_request;  // else a stop
        PlaybackState after;
    };
    for (const Case& c : {Case{"a new request", true, PlaybackState::Tuning},
                          Case{"a stop", false, PlaybackState::Standby}}) {
        SCOPED_TRACE(c.what);
        korvane::testing::DataFolder folder;
        std::atomic<bool> release_next{false};
        Worker w;
        // Made after the worker, so that it lets the worker go first.
        BlockingLog held(folder.log);
        ASSERT_TRUE(held.ready()) << "no pipe for the log";
        w.player.script = [&](Playback&, const std::string& url) -> PlaybackResult {
            if (url == "bad")
                return korvane::Failure{"HTTP 404"};
            audio_test::wait_until([&] { return release_next.load(); });
            return korvane::QuietEnd{};
        };
        w.start();
        play(w.shared, w.commands, "bad");
        ASSERT_TRUE(held.wait_opened()) << "the worker never logged its result";
        const std::uint64_t request = c.new_request ? play(w.shared, w.commands, "next") : stop(w.shared, w.commands);
        held.release();
        if (c.new_request) {
            // Taken only once the report of "bad" is done; "next" then holds.
            ASSERT_TRUE(audio_test::wait_until([&] { return w.player.started.load() == 2; }))
                << "the worker never took the new request";
        } else {
            w.commands.send(korvane::ShutdownRequest{});
            ASSERT_TRUE(audio_test::wait_until([&] { return w.finished.load(); })) << "the worker never ended";
        }
        const korvane::PlaybackStatus status = w.shared.read_status();
        EXPECT_EQ(status.request, request);
        EXPECT_EQ(status.state, c.after);
        EXPECT_EQ(status.failure, "");
        EXPECT_EQ(w.shared.tuning.load(), c.new_request);
        EXPECT_FALSE(w.shared.on_air.load());
        release_next = true;
        w.commands.send(korvane::ShutdownRequest{});
        ASSERT_TRUE(audio_test::wait_until([&] { return w.finished.load(); })) << "the worker never ended";
        EXPECT_NE(held.release().find("] 播放失败: HTTP 404\n"), std::string::npos) << held.release();
    }
}

// An endless stream that nothing plays out fills the ring and waits there for
// room. That wait ends on whatever makes the room pointless: a shutdown, a
// closed channel or a generation that moved on end the playback (and with
// the first two the worker). An output that has ended for good does not end
// it: the stream is not decoded on for nobody; the playback waits until the
// next request, and leaves at once then.
TEST(AudioWorker, FullRingWaitEndsOnShutdownClosedChannelOrNewGenerationAndOutlastsAnEndedOutput)
{
    struct Case {
        const char* what;
        std::function<void(Worker&)> act;
        bool worker_ends;
    };
    const Case cases[] = {
        {"a shutdown", [](Worker& w) { w.commands.send(korvane::ShutdownRequest{}); }, true},
        {"the channel closed", [](Worker& w) { w.commands.close(); }, true},
        {"the generation moved on", [](Worker& w) { w.shared.generation.fetch_add(1); }, false},
        {"the output ended, then a new request",
         [](Worker& w) {
             const int before = w.player.started.load();
             w.shared.output_ended = true;
             std::this_thread::sleep_for(300ms);
             EXPECT_EQ(ring_size(w.shared), korvane::ring_limit(w.shared.output_rate.load()));
             EXPECT_EQ(w.player.started.load(), before);
             EXPECT_EQ(status_of(w.shared), std::nullopt);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Worker w;
        std::atomic<int> frames{0};
        std::atomic<bool> returned{false};
        w.player.script = [&](Playback& playback, const std::string&) {
            while (playback.keep_going()) {
                playback.take_frame(*stereo_frame(1152));
                ++frames;
            }
            returned = true;
            return PlaybackResult(korvane::QuietEnd{});
        };
        w.start();
        play(w.shared, w.commands, "endless");
        const std::size_t limit = korvane::ring_limit(w.shared.output_rate.load());
        ASSERT_TRUE(audio_test::wait_until([&] { return ring_size(w.shared) == limit; })) << "the ring never filled";
        std::this_thread::sleep_for(30ms);  // into the wait
        const int before = frames.load();
        c.act(w);
        bool left;
        if (c.worker_ends) {
            left = audio_test::wait_until([&] { return w.finished.load(); });
            EXPECT_TRUE(left) << "the worker stays in the full ring's wait";
        } else if (c.what == std::string("the generation moved on")) {
            left = audio_test::wait_until([&] { return returned.load(); });
            EXPECT_TRUE(left) << "the superseded playback stays in the full ring's wait";
        } else {
            EXPECT_LE(frames.load(), before + 1) << "the playback decoded on after the output ended";
            EXPECT_FALSE(returned.load()) << "the playback left the full ring's wait when the output ended";
            play(w.shared, w.commands, "next");
            left = audio_test::wait_until([&] { return returned.load(); });
            EXPECT_TRUE(left) << "the playback stays in the full ring's wait after a new request";
        }
        // Whatever happened, the worker is let go before the next case.
        w.shared.generation.fetch_add(1);
        w.commands.close();
        ASSERT_TRUE(audio_test::wait_until([&] {
            take_from_ring(w.shared, limit);
            return w.finished.load();
        })) << "the worker never ended";
    }
}

namespace {

// Sound marked for telling two streams and the positions within them apart
// in the output: the right channel is a ramp, positive for the first stream
// and negative for the second, whose size gives the time into the stream
// (the resampler's linear interpolation keeps a ramp exact); the left a
// quiet tone.
constexpr double kMarkSpan = 20.0;  // seconds of stream in one ramp
constexpr int kMarkRate = 44100;
constexpr int kMarkFrames = 1152;   // one MP3 frame

float position_mark(int sign, double seconds)
{
    return static_cast<float>(sign * (0.05 + 0.9 * seconds / kMarkSpan));
}

// The time into stream `sign` that an output frame's mark gives, or a
// negative value when the frame is not of that stream.
double marked_position(int sign, float mark)
{
    const double m = sign * static_cast<double>(mark);
    return m < 0.04 ? -1.0 : (m - 0.05) / 0.9 * kMarkSpan;
}

// An endless marked stream at network speed (paced by the ring) until its
// request is superseded.
PlaybackResult marked_stream(Playback& playback, int sign)
{
    std::uint64_t at = 0;
    while (playback.keep_going()) {
        auto frame = audio_test::make_frame(AV_SAMPLE_FMT_FLTP, 2, kMarkFrames, kMarkRate, [&](int i, int c) {
            const double t = static_cast<double>(at + static_cast<std::uint64_t>(i)) / kMarkRate;
            return c == 0 ? 0.1 * std::sin(2 * 3.141592653589793 * 440 * t) : position_mark(sign, t);
        });
        playback.take_frame(*frame);
        at += kMarkFrames;
    }
    return korvane::QuietEnd{};
}

std::size_t output_frames(const audio_test::DiskOutput& disk)
{
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(disk.path(), ec);
    return ec ? 0 : static_cast<std::size_t>(bytes / (2 * sizeof(float)));
}

// Frames of the first stream that the output played after the request had
// emptied the ring: the ring held seconds of that stream, so its sound that
// came after the request continues past a jump of its position.
std::size_t old_frames_after_the_jump(const std::vector<float>& out)
{
    double last = -1.0;
    std::size_t late = 0;
    bool jumped = false;
    for (std::size_t i = 1; i < out.size(); i += 2) {
        const double p = marked_position(1, out[i]);
        if (p < 0)
            continue;
        if (last >= 0 && p - last > 0.1)
            jumped = true;
        last = p;
        if (jumped)
            ++late;
    }
    return late;
}

}  // namespace

// Through the real output on SDL's disk driver: the first stream plays with
// the ring full (the worker waits there in the middle of a decoded buffer),
// then a new request or a stop is made. Nothing of the first stream may be
// heard after it; the second stream (or silence) follows what the output
// had already taken.
TEST(OutputAfterARequest, NothingOfTheSupersededStreamIsHeard)
{
    for (const bool switch_to_second : {true, false}) {
        SCOPED_TRACE(switch_to_second ? "a new request" : "a stop");
        audio_test::DiskOutput disk;
        auto shared = std::make_shared<SharedAudioState>();
        shared->volume = 100;
        auto output = korvane::AudioOutput::open(shared);
        ASSERT_TRUE(output) << output.error();
        AudioCommandChannel commands;
        FakePlayer player;
        player.script = [](Playback& playback, const std::string& url) {
            return marked_stream(playback, url == "first" ? 1 : -1);
        };
        std::atomic<bool> finished{false};
        std::thread worker([&] {
            korvane::run_audio_worker(commands, *shared, player);
            finished = true;
        });

        play(*shared, commands, "first");
        const std::size_t limit = korvane::ring_limit(shared->output_rate.load());
        const bool full = audio_test::wait_until([&] { return ring_size(*shared) == limit; });
        const bool heard = audio_test::wait_until([&] { return output_frames(disk) > 24000; }, 20000ms);
        std::size_t at_request = 0;
        if (full && heard) {
            at_request = output_frames(disk);
            if (switch_to_second)
                play(*shared, commands, "second");
            else
                stop(*shared, commands);
        }
        const bool after = audio_test::wait_until([&] { return output_frames(disk) > at_request + 24000; }, 20000ms);
        stop(*shared, commands);
        commands.close();
        audio_test::join_within(worker, [&] { return finished.load(); }, 20000ms,
                                "the worker, stopped and its channel closed,");
        output->reset();
        ASSERT_TRUE(full) << "the first stream never filled the ring";
        ASSERT_TRUE(heard) << "the output never played the first stream";
        ASSERT_TRUE(after) << "the output stopped after the request";

        const std::vector<float> out = disk.samples();
        const std::size_t late = old_frames_after_the_jump(out);
        std::cout << (switch_to_second ? "after a new request: " : "after a stop: ") << late * 1000.0 / 48000
                  << " ms of the superseded stream\n";
        EXPECT_EQ(late, 0U) << "frames of the superseded stream reached the output after the request";
        if (switch_to_second) {
            std::size_t second = 0;
            for (std::size_t i = 1; i < out.size(); i += 2)
                second += marked_position(-1, out[i]) >= 0 ? 1 : 0;
            EXPECT_GT(second, 4800U) << "the second stream was never heard";
        }
    }
}
