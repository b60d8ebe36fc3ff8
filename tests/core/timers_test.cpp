/*
 * Tests poll_status, tick_clock, autoplay_on_launch and the Qt timers that run them, against a
 * FakePlayback whose status each test sets. Receiver wires a window, a shared StateHandle, the
 * fake and FailureCells, then installs the real handlers, so window signals such as selectStation
 * or playPause go through them before a poll reads the fake's status and mirrors it into the
 * window. FailureCells counts failures across polls. A failure skips to the next station while
 * skip is on and the count is below kAutoSkipLimit, otherwise it shows no signal, and sound on air
 * resets the count. Status belonging to an older request or reported before a stop is ignored.
 */
#include "core/handlers.h"
#include "core/receiver_window.h"
#include "core/timers.h"
#include "core/station_list.h"

#include "support/data_folder.h"
#include "core/fake_playback.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace korvane;
using korvane::testing::DataFolder;
using korvane::testing::FakeAutostartStore;
using korvane::testing::FakePlayback;

namespace {

// Ids, names and urls all carry the index, so the urls recorded in played show which station each
// request was for.
std::vector<Raw> catalog(int n)
{
    std::vector<Raw> stations;
    for (int i = 0; i < n; ++i) {
        Raw r;
        r.id = "s" + std::to_string(i);
        r.name = "台" + std::to_string(i);
        r.url = "http://radio.test/" + std::to_string(i) + ".mp3";
        stations.push_back(r);
    }
    return stations;
}

// The state is built from base with its stations replaced by a generated catalog. The list is
// rebuilt before the handlers are installed, so the first selectStation already has rows to pick
// from.
struct Receiver {
    DataFolder data;
    ReceiverWindow window;
    std::shared_ptr<FakePlayback> playback = std::make_shared<FakePlayback>();
    StateHandle state;
    FailureCells cells;

    explicit Receiver(int stations = 12, AppState base = {})
        : state([&] {
              base.stations = catalog(stations);
              return base;
          }())
    {
        rebuild_station_list(window, *state.access());
        install_handlers(window, HandlerContext{state, playback, std::make_shared<FakeAutostartStore>(), ""});
        // Runs last, so later state_written checks cover only what the test itself triggers.
        data.forget_state();
    }

    void poll() { poll_status(window, *playback, cells, state); }
    std::int32_t current() { return state.access()->current_index; }
    std::vector<std::string> recents() { return state.access()->recents; }
};

}  // namespace

// The status text changes from standby to tuning to on air, so the spy sees two changes. The idle
// poll and the repeated on-air poll emit nothing.
TEST(StatusPoll, MirrorsTheFlagsAndShowsTheStatus)
{
    Receiver r;
    QSignalSpy status(&r.window, &ReceiverWindow::statusTextChanged);
    r.poll();  // idle
    EXPECT_EQ(r.window.statusText(), QStringLiteral("待机 STANDBY"));
    EXPECT_EQ(status.count(), 0);

    Q_EMIT r.window.selectStation(0);
    r.poll();
    EXPECT_TRUE(r.window.connecting());
    EXPECT_FALSE(r.window.playing());
    EXPECT_EQ(r.window.statusText(), QStringLiteral("调谐 TUNING"));

    r.playback->sound();
    r.poll();
    r.poll();
    EXPECT_TRUE(r.window.playing());
    EXPECT_FALSE(r.window.connecting());
    EXPECT_EQ(r.window.statusText(), QStringLiteral("接收 ON AIR"));
    EXPECT_EQ(status.count(), 2);  // written only when it changes
}

// While the fake reports it is still starting, the poll does not read its status at all, so the
// mute pressed earlier only shows on the next turn.
TEST(StatusPoll, SkipsItsTurnWhileThePlaybackIsStillStarting)
{
    Receiver r;
    Q_EMIT r.window.toggleMute();
    r.playback->still_starting = true;
    r.poll();
    EXPECT_EQ(r.playback->status_reads, 0);
    EXPECT_EQ(r.window.statusText(), QStringLiteral("待机 STANDBY"));
    r.playback->still_starting = false;
    r.poll();
    EXPECT_EQ(r.window.statusText(), QStringLiteral("静音 MUTE"));
}

// The mute text wins over both tuning and on air, while the connecting and playing flags keep
// following the playback.
TEST(StatusPoll, MuteTakesPrecedenceWhileTheTuningFlagIsStillMirrored)
{
    Receiver r;
    Q_EMIT r.window.selectStation(0);
    Q_EMIT r.window.toggleMute();
    r.poll();
    EXPECT_EQ(r.window.statusText(), QStringLiteral("静音 MUTE"));
    EXPECT_TRUE(r.window.connecting());
    r.playback->sound();
    r.poll();
    EXPECT_EQ(r.window.statusText(), QStringLiteral("静音 MUTE"));
    EXPECT_TRUE(r.window.playing());
}

// The poll after sound resets the count to zero. Failures one through eight each skip to the
// station with that index, adding one request each. The ninth failure, inside the loop, no longer
// skips, so nine requests were made and station 8 stays current.
TEST(StatusPoll, EightFailuresInARowSkipThenTheNinthShowsNoSignal)
{
    Receiver r;
    Q_EMIT r.window.selectStation(0);
    r.poll();
    r.playback->sound();
    r.poll();  // on air: the count starts at 0
    for (int failure = 1; failure <= 9; ++failure) {
        r.playback->fail("HTTP 404");
        r.poll();
        if (failure <= 8) {
            // Skipped to the next station; its request cleared the failure.
            EXPECT_EQ(r.current(), failure) << failure;
            EXPECT_EQ(r.playback->played.size(), static_cast<std::size_t>(failure + 1));
            EXPECT_NE(r.window.statusText(), QStringLiteral("无信号 NO SIGNAL"));
        }
        r.poll();  // sees the new station tuning
    }
    EXPECT_EQ(r.playback->played.size(), 9u);
    EXPECT_EQ(r.current(), 8);
    // The ninth poll with a failure: no skip.
    r.playback->fail("HTTP 404");
    r.poll();
    EXPECT_EQ(r.window.statusText(), QStringLiteral("无信号 NO SIGNAL"));
    EXPECT_FALSE(r.window.playing());
    EXPECT_EQ(r.playback->played.size(), 9u);
}

TEST(StatusPoll, NoSignalStaysUntilSomeStationIsOnAir)
{
    Receiver r;
    // Starts with the count already at the limit, so the first failure shows no signal without a
    // skip.
    r.cells.failure_count = kAutoSkipLimit;
    Q_EMIT r.window.selectStation(0);
    r.playback->fail("网络错误：timeout");
    r.poll();
    EXPECT_EQ(r.window.statusText(), QStringLiteral("无信号 NO SIGNAL"));
    // The user picks another station: it fails at once too, without a skip.
    Q_EMIT r.window.selectStation(3);
    r.poll();
    EXPECT_EQ(r.window.statusText(), QStringLiteral("调谐 TUNING"));
    r.playback->fail("HTTP 500");
    r.poll();
    EXPECT_EQ(r.window.statusText(), QStringLiteral("无信号 NO SIGNAL"));
    EXPECT_EQ(r.current(), 3);
    // Sound on air resets the count: the next failure skips again.
    Q_EMIT r.window.selectStation(4);
    r.playback->sound();
    r.poll();
    EXPECT_EQ(r.cells.failure_count, 0u);
    r.playback->fail("HTTP 500");
    r.poll();
    EXPECT_EQ(r.current(), 5);
}

// With skip off, even the first failure shows no signal, and no second request is made.
TEST(StatusPoll, WithSkipOffTheFirstFailureShowsNoSignal)
{
    AppState base;
    base.skip = false;
    Receiver r(12, base);
    Q_EMIT r.window.selectStation(0);
    r.poll();
    r.playback->fail("HTTP 404");
    r.poll();
    EXPECT_EQ(r.window.statusText(), QStringLiteral("无信号 NO SIGNAL"));
    EXPECT_EQ(r.playback->played.size(), 1u);
}

// Every failure carries the same text, so a poll cannot rely on a change of text to spot a new
// failure. The count must still rise once per station.
TEST(StatusPoll, FailuresThatArriveBetweenPollsAreEachCountedOnce)
{
    // Stations that fail within milliseconds: every request has failed, with
    // the same text, before the next poll; no poll ever sees one tuning.
    Receiver r;
    Q_EMIT r.window.selectStation(0);
    for (int failure = 1; failure <= 9; ++failure) {
        r.playback->fail("网络错误：Connection refused");
        r.poll();
        EXPECT_EQ(r.cells.failure_count, static_cast<std::uint32_t>(failure));
        if (failure <= 8) {
            EXPECT_EQ(r.current(), failure) << failure;
        }
    }
    EXPECT_EQ(r.playback->played.size(), 9u);
    EXPECT_EQ(r.window.statusText(), QStringLiteral("无信号 NO SIGNAL"));
    EXPECT_FALSE(r.window.playing());
}

// The same failure, read again by later polls and after a stop, is counted only once.
TEST(StatusPoll, AFailureThatOutlivesAStopIsNotCountedAgain)
{
    AppState base;
    base.skip = false;
    Receiver r(12, base);
    Q_EMIT r.window.selectStation(0);
    r.playback->fail("HTTP 404");
    r.poll();
    ASSERT_EQ(r.window.statusText(), QStringLiteral("无信号 NO SIGNAL"));
    // Polls while it stands, and a stop that leaves the text as it was:
    // still the same failure.
    r.poll();
    r.playback->stop();
    r.poll();
    r.poll();
    EXPECT_EQ(r.cells.failure_count, 1u);
    EXPECT_EQ(r.playback->played.size(), 1u);
}

// The dead station fails before the press that stops it is handled: the
// failure stays in the status after the stop, but it is nobody's now, and
// starts no station.
TEST(StatusPoll, AFailureBeforeAStopIsNobodys)
{
    // Both skip settings behave the same here: a failure reported before the stop press is handled
    // causes no skip, no count and no no-signal text.
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip on" : "skip off");
        AppState base;
        base.skip = skip;
        Receiver r(12, base);
        Q_EMIT r.window.selectStation(0);
        r.playback->sound();
        r.poll();
        ASSERT_TRUE(r.window.playing());
        Q_EMIT r.window.selectStation(1);
        r.playback->fail("网络错误：Connection refused");
        Q_EMIT r.window.playPause();
        ASSERT_EQ(r.playback->stops, 1);
        ASSERT_EQ(r.playback->status().state, PlaybackState::Failed);
        for (int turn = 0; turn < 3; ++turn)
            r.poll();
        EXPECT_EQ(r.playback->played.size(), 2u);
        EXPECT_EQ(r.current(), 1);
        EXPECT_EQ(r.cells.failure_count, 0u);
        EXPECT_FALSE(r.window.playing());
        EXPECT_FALSE(r.window.connecting());
        EXPECT_EQ(r.window.statusText(), QStringLiteral("待机 STANDBY"));
        // A press now plays the dead station again, and its failure counts.
        Q_EMIT r.window.playPause();
        r.playback->fail("网络错误：Connection refused");
        r.poll();
        EXPECT_EQ(r.cells.failure_count, 1u);
        // The press replays station 1, the third request. Its failure counts once, and with skip
        // on it also skips, which makes a fourth request.
        EXPECT_EQ(r.playback->played.size(), skip ? 4u : 3u);
    }
}

// What the engine reported for a request the window no longer wants (one
// made before a stop or before another station was asked for) neither
// counts as a failure nor shows as on air.
TEST(StatusPoll, IgnoresWhatBelongsToAnOlderRequest)
{
    // Each case leaves station 0 on air, then either asks for station 1 or presses stop. The poll
    // then reads a status tied to request 1, whose request is no longer current.
    struct Case {
        const char* what;
        std::function<void(Receiver&)> then;  // after station 0 on air, polled
        PlaybackStatus status;                // the status the poll then reads
        QString shown;
    };
    // The first argument is the request that failed and the second the request the status is
    // reported for. After "another", station 1's request is the second one.
    const auto failed = [](std::uint64_t failed_request, std::uint64_t request) {
        return PlaybackStatus{PlaybackState::Failed, "HTTP 404", failed_request, request};
    };
    const auto on_air = [](std::uint64_t request) { return PlaybackStatus{PlaybackState::OnAir, "", 0, request}; };
    const auto another = [](Receiver& r) {
        Q_EMIT r.window.selectStation(1);
        r.poll();  // station 1 tuning
    };
    const auto stop = [](Receiver& r) { Q_EMIT r.window.playPause(); };
    const Case cases[] = {
        {"the old station's failure, once another is asked for", another, failed(1, 2),
         QStringLiteral("调谐 TUNING")},
        {"the old station's failure, read as an old request's status", another, failed(1, 1),
         QStringLiteral("调谐 TUNING")},
        {"the old station's sound, once another is asked for", another, on_air(1), QStringLiteral("调谐 TUNING")},
        {"the old station's sound, after a stop", stop, on_air(1), QStringLiteral("待机 STANDBY")},
        {"the old station's failure, after a stop", stop, failed(1, 2), QStringLiteral("待机 STANDBY")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Receiver r;
        Q_EMIT r.window.selectStation(0);
        r.playback->sound();
        r.poll();
        ASSERT_EQ(r.window.statusText(), QStringLiteral("接收 ON AIR"));
        c.then(r);
        const bool stopped = r.playback->stops > 0;
        // The count is preset to 3, so any recount (4) or reset (0) by the stale status would
        // show.
        r.cells.failure_count = 3;
        r.playback->current = c.status;
        r.poll();
        r.poll();
        EXPECT_EQ(r.cells.failure_count, 3u);
        // A stop makes no new request, so only station 0's request is recorded. Asking for station
        // 1 adds a second.
        EXPECT_EQ(r.playback->played.size(), stopped ? 1u : 2u);
        EXPECT_EQ(r.window.statusText(), c.shown);
        EXPECT_FALSE(r.window.playing());
        // The request's own status shows again as soon as it is read.
        if (!stopped) {
            r.playback->sound();
            r.poll();
            EXPECT_TRUE(r.window.playing());
            EXPECT_EQ(r.cells.failure_count, 0u);
        }
    }
}

// Station 0 on the recents tab is s2. The skip moves to s1 without pushing it into recents or
// writing the saved state.
TEST(StatusPoll, SkippingOnTheRecentsTabLeavesTheRecentsAlone)
{
    AppState base;
    base.recents = {"s2", "s1"};
    Receiver r(4, base);
    Q_EMIT r.window.selectView(2);
    Q_EMIT r.window.selectStation(0);  // a row selection reorders: s2 is first already
    r.data.forget_state();
    r.poll();
    r.playback->fail("HTTP 404");
    r.poll();
    EXPECT_EQ(r.current(), 1);
    EXPECT_EQ(r.recents(), (std::vector<std::string>{"s2", "s1"}));
    EXPECT_FALSE(r.data.state_written());
}

// The expected texts, 00:05 here and 08:00 for the epoch in the timer test, are the UTC time plus
// eight hours with the seconds dropped.
TEST(TickClock, ShowsTheInjectedTime)
{
    ReceiverWindow w;
    using namespace std::chrono;
    tick_clock(w, [] { return system_clock::time_point(hours(16) + minutes(5) + seconds(30)); });
    EXPECT_EQ(w.clockText(), QStringLiteral("00:05"));
    EXPECT_EQ(w.clockDigit4(), 5);
}

// s7 is first in recents, so resuming plays index 7. The recents are left as they were, but the
// state is still written.
TEST(Autoplay, ResumesTheMostRecentStationWhenListed)
{
    AppState base;
    base.autoplay = true;
    base.recents = {"s7", "s2"};
    Receiver r(12, base);
    autoplay_on_launch(r.window, *r.playback, r.state);
    EXPECT_EQ(r.current(), 7);
    EXPECT_EQ(r.window.currentIndex(), 7);
    EXPECT_EQ(r.window.stationName(), QStringLiteral("台7"));
    EXPECT_EQ(r.recents(), (std::vector<std::string>{"s7", "s2"}));
    EXPECT_TRUE(r.data.state_written());
    EXPECT_EQ(r.playback->played, (std::vector<std::string>{"http://radio.test/7.mp3"}));
}

TEST(Autoplay, FallsBackToTheFirstStationOrAShufflePick)
{
    struct Case {
        bool resume, shuffle;
        std::vector<std::string> recents;
        int stations;
        int expected;  // -1: any position but none repeated
    };
    // In order: resume off, a link recent that is not in the view, no recents, and shuffle over a
    // single station all play index 0. Shuffle over twelve may pick any index.
    for (const Case& c : {Case{false, false, {"s7"}, 12, 0},
                          Case{true, false, {"link:http://x/"}, 12, 0},  // links are not in the view
                          Case{true, false, {}, 12, 0},
                          Case{true, true, {}, 1, 0},
                          Case{false, true, {"s3"}, 12, -1}}) {
        AppState base;
        base.autoplay = true;
        base.resume = c.resume;
        base.shuffle = c.shuffle;
        base.recents = c.recents;
        Receiver r(c.stations, base);
        autoplay_on_launch(r.window, *r.playback, r.state);
        ASSERT_EQ(r.playback->played.size(), 1u);
        if (c.expected >= 0)
            EXPECT_EQ(r.current(), c.expected);
        else
            EXPECT_LT(r.current(), c.stations);
        // Whichever station plays is pushed to the front of recents.
        EXPECT_EQ(r.recents().front(), "s" + std::to_string(r.current()));
    }
}

TEST(Autoplay, PlaysNothingWhenOffWithoutAudioOrWithAnEmptyList)
{
    AppState off;
    off.autoplay = false;
    Receiver a(12, off);
    autoplay_on_launch(a.window, *a.playback, a.state);
    EXPECT_TRUE(a.playback->played.empty());

    AppState on;
    on.autoplay = true;
    Receiver b(0, on);
    autoplay_on_launch(b.window, *b.playback, b.state);
    EXPECT_TRUE(b.playback->played.empty());

    // Without audio, nothing is selected and the state is not written.
    Receiver c(12, on);
    c.playback->audio = false;
    autoplay_on_launch(c.window, *c.playback, c.state);
    EXPECT_EQ(c.current(), -1);
    EXPECT_FALSE(c.data.state_written());
}

// A window listing three stations, with play on launch on, for the tests
// that run the real timers.
struct AutoplayWindow {
    DataFolder data;
    std::unique_ptr<ReceiverWindow> window = std::make_unique<ReceiverWindow>();
    std::shared_ptr<FakePlayback> playback = std::make_shared<FakePlayback>();
    StateHandle state = with_autoplay();

    AutoplayWindow() { rebuild_station_list(*window, *state.access()); }

    static StateHandle with_autoplay()
    {
        AppState base;
        base.autoplay = true;
        base.stations = catalog(3);
        return StateHandle(base);
    }
};

// Uses real timers: a 280 ms status poll and a 1000 ms clock, checked through what each eventually
// changes in the window.
TEST(Timers, RunOnTheirIntervalsAndStopWithTheWindow)
{
    AutoplayWindow w;
    auto& [data, window, playback, state] = w;

    auto poll = start_status_poll(*window, playback, std::make_shared<FailureCells>(), state);
    auto clock = start_clock(*window, [] { return std::chrono::system_clock::time_point(); });
    start_autoplay_timer(*window, playback, state);
    EXPECT_EQ(poll->interval(), 280);
    EXPECT_EQ(clock->interval(), 1000);
    EXPECT_TRUE(poll->isActive());

    QTRY_COMPARE_WITH_TIMEOUT(playback->played.size(), std::size_t{1}, 5000);  // autoplay
    QTRY_VERIFY_WITH_TIMEOUT(window->connecting(), 5000);                      // the poll saw it
    QTRY_COMPARE_WITH_TIMEOUT(window->clockText(), QStringLiteral("08:00"), 5000);

    // Once the window is gone the timers' bodies do nothing.
    window.reset();
    // After the window is gone, 700 ms spans at least two poll intervals with no new status reads.
    const int reads = playback->status_reads;
    QTest::qWait(700);
    EXPECT_EQ(playback->status_reads, reads);
    poll.reset();
    clock.reset();
    // Once both timers are released, the test holds the only reference to the playback.
    EXPECT_EQ(playback.use_count(), 1);
}

TEST(Timers, AutoplayTimerNeverFiresAfterTheWindowCloses)
{
    AutoplayWindow w;
    auto& [data, window, playback, state] = w;
    start_autoplay_timer(*window, playback, state);
    window.reset();
    QTest::qWait(800);
    // The autoplay timer captured the playback, and that reference is released once the timer has
    // expired.
    EXPECT_TRUE(playback->played.empty());
    // Its references went once it expired.
    EXPECT_EQ(playback.use_count(), 1);
}
