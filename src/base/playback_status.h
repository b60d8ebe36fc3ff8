#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// The output volume in percent while nothing has been stored or set: what a
// new window shows, what a settings file without a volume gives, and the
// engine's gain until the application core writes one.
inline constexpr int kDefaultVolume = 70;

// What playback is doing, as the status poll sees it.
enum class PlaybackState {
    Standby,  // nothing plays: never asked, stopped, or a stream that ended
    Tuning,   // a play request is under way and no sound has arrived yet
    OnAir,    // decoded sound is flowing for the current request
    Failed,   // the last play request failed; `failure` says why
};

// What the engine reports to the status poll.
struct PlaybackStatus {
    PlaybackState state = PlaybackState::Standby;
    // While failed: the bare cause (for a server answering 404, "HTTP 404")
    // and the play request it belongs to, a number that grows with every
    // request, so that each failure is counted once even when the texts of
    // two in a row match. Empty and 0 otherwise.
    std::string failure;
    std::uint64_t failed_request = 0;
    // The play or stop request this status belongs to: the number that
    // play() or stop() returned for it (0 before the first). The state and
    // the failure are that request's, never an older one's.
    std::uint64_t request = 0;

    bool operator==(const PlaybackStatus&) const = default;
};

}  // namespace korvane
