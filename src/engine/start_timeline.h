#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane {

// The steps of a play request on its way to the first sound, in the order a
// playback reaches them. A step that a kind of stream does not take stays
// unmarked (a continuous stream has no segment, HLS audio no probe).
enum class StartStep : std::size_t {
    Requested,       // request_play
    Taken,           // the worker took the request from the channel
    CodecsReady,     // the codec libraries can be called
    ResponseHeader,  // the first response's header is in (stream or playlist)
    FirstSegment,    // HLS: the first media segment is downloaded
    ContainerFound,  // the probe named the container
    ReaderOpen,      // the container's header is read
    DecoderOpen,     // the decoder is open
    FirstPacket,     // the first packet of the track is read
    FirstFrame,      // the first decoded buffer came out of the decoder
    FirstSound,      // that sound is resampled into the ring
};
inline constexpr std::size_t kStartStepCount = static_cast<std::size_t>(StartStep::FirstSound) + 1;

// Short names for printing, in the order of StartStep.
inline constexpr std::array<std::string_view, kStartStepCount> kStartStepNames{
    "requested", "taken", "codecs", "header", "segment", "probe",
    "reader", "decoder", "packet", "frame", "sound",
};

// When each step of the newest play request was reached, for measuring where
// the time to the first sound goes. request_play begins it; the worker marks
// steps only for the request that is still current. Each moment is kept as
// steady-clock nanoseconds, 0 while unmarked.
class StartTimeline {
public:
    using Clock = std::chrono::steady_clock;

    // Forgets the steps of the request before and marks Requested now.
    void begin()
    {
        for (auto& at : at_)
            at.store(0);
        at_[index(StartStep::Requested)].store(now());
    }

    // Marks `step` now unless it is already marked since begin().
    void mark(StartStep step)
    {
        std::int64_t unmarked = 0;
        at_[index(step)].compare_exchange_strong(unmarked, now());
    }

    // Time from Requested to `step`, when both are marked.
    std::optional<std::chrono::microseconds> since_request(StartStep step) const
    {
        const std::int64_t start = at_[index(StartStep::Requested)].load();
        const std::int64_t at = at_[index(step)].load();
        if (start == 0 || at == 0)
            return std::nullopt;
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(at - start));
    }

private:
    static constexpr std::size_t index(StartStep step) { return static_cast<std::size_t>(step); }
    static std::int64_t now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    }

    std::array<std::atomic<std::int64_t>, kStartStepCount> at_{};  // atomic
};

}  // namespace korvane
