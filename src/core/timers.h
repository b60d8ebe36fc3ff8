#pragma once

#include "core/app_state.h"
#include "core/playback_control.h"

#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace korvane {

class ReceiverWindow;

// Failed playbacks in a row that are skipped before "无信号 NO SIGNAL" shows.
inline constexpr std::uint32_t kAutoSkipLimit = 8;

// The status poll's own memory of failures. UI thread only.
struct FailureCells {
    // The play request whose failure was counted last; none before the first.
    std::optional<std::uint64_t> counted_request;
    std::uint32_t failure_count = 0;  // failures since sound was last on air
};

// Mirrors playback into the window's indicators and status line, and counts
// failures, each once by the play request it belongs to (a request that
// fails before any poll saw it tuning counts too): up to kAutoSkipLimit in a
// row move on to the next station while skipping is on. Only the status of
// the request the window last asked for counts (AppState::asked); once the
// poll has seen that station end or fail, it is no longer wanted.
void poll_status(ReceiverWindow& window, PlaybackControl& playback, FailureCells& cells,
                 const StateHandle& state);

using SystemClock = std::function<std::chrono::system_clock::time_point()>;

void tick_clock(ReceiverWindow& window, const SystemClock& now);

// Starts a station shortly after launch: the last one played when resuming
// and it is listed, else a shuffle pick or the first.
void autoplay_on_launch(ReceiverWindow& window, PlaybackControl& playback, const StateHandle& state);

inline constexpr std::chrono::milliseconds kStatusPollInterval{280};
inline constexpr std::chrono::milliseconds kClockInterval{1000};
inline constexpr std::chrono::milliseconds kAutoplayDelay{600};

// The repeating timers, started; each holds the window weakly and does
// nothing once it is gone. Releasing a timer stops it.
std::unique_ptr<QTimer> start_status_poll(ReceiverWindow& window, std::shared_ptr<PlaybackControl> playback,
                                          std::shared_ptr<FailureCells> cells, StateHandle state);
std::unique_ptr<QTimer> start_clock(ReceiverWindow& window, SystemClock now);

// The one-shot autoplay timer; it belongs to the toolkit and dies with the
// window.
void start_autoplay_timer(ReceiverWindow& window, std::shared_ptr<PlaybackControl> playback, StateHandle state);

}  // namespace korvane
