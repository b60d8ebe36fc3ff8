#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvane {

// The steps of a play request on its way to the first sound, in the order a
// playback reaches them. A step that a kind of stream does not take is not
// reached (a continuous stream has no segment, HLS audio no probe).
enum class StartStep : std::size_t {
    Requested,       // request_play
    Taken,           // the worker took the request from the channel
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
    "requested", "taken", "header", "segment", "probe", "reader", "decoder", "packet", "frame", "sound",
};

// Told of each step a play request reaches on its way to the first sound,
// for measuring where that time goes. Optional: the engine runs without one
// (the program has none); a measuring tool gives one to start_audio.
// `request` is the request's generation. Requested is told on the thread
// that called request_play, before the request is sent; the other steps on
// the worker thread, each at most once per request and only while the
// request is still the current one.
class StartObserver {
public:
    virtual ~StartObserver() = default;
    virtual void reached(std::uint64_t request, StartStep step) = 0;
};

}  // namespace korvane
