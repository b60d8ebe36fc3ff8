/*
 * Runs the window's three timed jobs: a repeating status poll that mirrors PlaybackControl into
 * the window and counts failures in FailureCells, a repeating clock tick, and a one-shot autoplay
 * after launch. Each callback goes through weakly, so it runs only while the window exists. The
 * poll and autoplay share AppState through StateHandle::access(). Each access is held only inside
 * a short scope, so it is given back before nextStation or select_and_play runs.
 */
#include "core/timers.h"

#include "core/handlers.h"
#include "core/receiver_window.h"
#include "core/weakly.h"
#include "core/tuning.h"
#include "core/shuffle.h"
#include "core/status_line.h"

#include <QThread>
#include <QTimer>

namespace korvane {

void poll_status(ReceiverWindow& window, PlaybackControl& playback, FailureCells& cells,
                 const StateHandle& state)
{
    // Nothing can have played before the engine is there; the next turn looks.
    if (playback.starting() || !playback.has_audio())
        return;
    PlaybackStatus status = playback.status();
    // asked is copied so the state is given back at once.
    const AskedPlayback asked = state.access()->asked;
    // What belongs to an older request than the one last asked for is
    // nobody's now: it neither shows nor counts.
    if (status.request != asked.request)
        return;
    if (status.state == PlaybackState::Failed && status.failed_request != asked.request) {
        // An older request's failure that still stands: after a stop, what
        // the stop left; while a station is wanted, its own state is unknown
        // until the next turn.
        if (asked.wanted)
            return;
        // With nothing wanted, a stale failure shows as standby under the same request.
        status = PlaybackStatus{PlaybackState::Standby, {}, 0, status.request};
    }
    const bool on_air = status.state == PlaybackState::OnAir;
    const bool tuning = status.state == PlaybackState::Tuning;
    // Each indicator is set only when it differs, so a poll that finds nothing new changes
    // nothing.
    if (window.playing() != on_air)
        window.setPlaying(on_air);
    if (window.connecting() != tuning)
        window.setConnecting(tuning);

    if (status.state != PlaybackState::Failed) {
        // Sound on air ends a run of failures.
        if (on_air)
            cells.failure_count = 0;
        if (asked.wanted && status.state == PlaybackState::Standby)
            state.access()->asked.wanted = false;  // the stream has ended
        // Muting overrides whatever playback shows.
        const QString wanted = status_text(window.muted() ? StatusLine::Mute : status_line_of(status.state));
        if (window.statusText() != wanted)
            window.setStatusText(wanted);
        return;
    }
    if (cells.counted_request == status.failed_request)
        return;  // this failure was counted already; the status line stays
    cells.counted_request = status.failed_request;
    // counted_request is set before anything else, so later polls of the same failure return
    // above.
    ++cells.failure_count;
    // The state is read and given back before next-station takes it.
    bool skip = false;
    {
        auto s = state.access();
        s->asked.wanted = false;
        skip = s->skip;
    }
    // With the limit at 8, failures one to eight in a row move on to the next station. The ninth,
    // or any failure while skipping is off, stops and shows no signal. Only an on-air poll resets
    // the count.
    if (cells.failure_count <= kAutoSkipLimit && skip) {
        Q_EMIT window.nextStation();
    } else {
        window.setStatusText(status_text(StatusLine::NoSignal));
        window.setPlaying(false);
    }
}

void tick_clock(ReceiverWindow& window, const SystemClock& now)
{
    show_clock(window, clock_text_at(now()));
}

void autoplay_on_launch(ReceiverWindow& window, PlaybackControl& playback, const StateHandle& state)
{
    if (!playback.has_audio())
        return;
    std::int32_t position = -1;
    {
        auto s = state.access();
        if (s->view.empty() || !s->autoplay)
            return;
        // Resuming looks for the newest recent in the current view; if the view lacks it, the
        // shuffle or first-station choice below applies.
        if (s->resume && !s->recents.empty()) {
            for (std::size_t i = 0; i < s->view.size(); ++i) {
                if (s->view[i].id == s->recents.front()) {
                    position = static_cast<std::int32_t>(i);
                    break;
                }
            }
        }
        if (position < 0) {
            // Nothing plays yet, so shuffle_pick gets -1 and may return any position.
            position = s->shuffle
                           ? static_cast<std::int32_t>(shuffle_pick(static_cast<std::uint32_t>(s->view.size()), -1))
                           : 0;
        }
    }
    // Runs after the state access above has been released.
    select_and_play(window, state, playback, position, Remember::Yes);
}

namespace {

std::unique_ptr<QTimer> repeating(std::chrono::milliseconds interval)
{
    // The timer is returned unstarted so the caller can connect timeout before starting it.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(interval);
    timer->setSingleShot(false);
    return timer;
}

}  // namespace

std::unique_ptr<QTimer> start_status_poll(ReceiverWindow& window, std::shared_ptr<PlaybackControl> playback,
                                          std::shared_ptr<FailureCells> cells, StateHandle state)
{
    auto timer = repeating(kStatusPollInterval);
    // The timer is also the connection's context, so releasing the timer drops the connection with
    // it.
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(),
                     weakly(window, [playback, cells, state](ReceiverWindow& w) {
                         poll_status(w, *playback, *cells, state);
                     }));
    timer->start();
    return timer;
}

std::unique_ptr<QTimer> start_clock(ReceiverWindow& window, SystemClock now)
{
    auto timer = repeating(kClockInterval);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(),
                     weakly(window, [now](ReceiverWindow& w) { tick_clock(w, now); }));
    timer->start();
    return timer;
}

void start_autoplay_timer(ReceiverWindow& window, std::shared_ptr<PlaybackControl> playback, StateHandle state)
{
    // With the window as context, the single shot is cancelled if the window goes first.
    QTimer::singleShot(kAutoplayDelay, &window,
                       weakly(window, [playback, state](ReceiverWindow& w) {
                           autoplay_on_launch(w, *playback, state);
                       }));
}

}  // namespace korvane
