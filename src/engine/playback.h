#pragma once

#include "engine/audio_command.h"
#include "engine/decode/frame_sink.h"
#include "engine/output/resampler.h"
#include "base/result.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane {

struct SharedAudioState;

// A playback that ended without an error: superseded, or a command waiting.
struct QuietEnd {};

// How a playback ended: quietly, or with the error text that the worker logs
// after "播放失败: " and stores in `status`.
using PlaybackResult = Result<QuietEnd>;

// One playback of one PlayRequest, on the worker thread: the request's
// generation, the shared state and command channel it answers to, and the
// resampler that runs through the whole playback (for HLS, through every
// segment). As a FrameSink it turns decoded buffers into ring sound.
class Playback final : public FrameSink {
public:
    // `steps`, when given, is told of the steps this request reaches.
    Playback(SharedAudioState& shared, const AudioCommandChannel& commands, std::uint64_t generation,
             StartObserver* steps = nullptr);
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    std::uint64_t generation() const { return generation_; }
    SharedAudioState& shared() const { return shared_; }
    ResamplerState& resampler() { return resampler_; }

    // The shared generation still equals this playback's.
    bool is_current() const;
    // Current, and no command waiting in the channel.
    bool no_command_pending() const;
    bool keep_going() override;

    // Interleaves the frame, resamples it into the ring (waiting while the
    // ring is full; nothing of it goes in once the request is superseded,
    // and the rest is dropped when a command waits), then, once the
    // request's sound has started (the ring reached the start level), marks
    // the request on air while it is current. A frame whose sample format
    // gives no channels changes nothing.
    void take_frame(const AVFrame& frame) override;
    // Tells the observer of the step, the first time it is reached and only
    // while the playback is current.
    void reached(StartStep step) override;

    // For callers that have interleaved floats already.
    void resample(std::span<const float> samples, std::size_t channels, std::uint32_t rate);

    // on_air true and tuning false, only while the playback is current: the
    // check and the writes are one step under status_lock, so a request
    // made meanwhile keeps its own flags.
    void mark_on_air();

    // Once the stream has ended: lets what it left in the ring play, though
    // it may fall short of the start level (the request is on air from then
    // on, when there is any), and waits (10 ms naps) until the output has
    // taken all of it, so that the end is told only after it has been heard.
    // Returns at once when the playback should stop (a newer request, a stop,
    // any waiting command: those empty the ring themselves). An output that
    // has ended for good takes nothing: the playback waits for one of those.
    void play_out();

private:
    // Whether this request's sound has started (the ring has left
    // RingFlow::Filling for it); once it has, without the lock again.
    bool sound_started();

    SharedAudioState& shared_;
    const AudioCommandChannel& commands_;
    const std::uint64_t generation_;
    StartObserver* const steps_;
    std::bitset<kStartStepCount> told_;  // the steps told to steps_
    ResamplerState resampler_;
    const RingTurn turn_;  // this playback's appends to the ring
    std::vector<float> samples_;  // reused across frames
    bool sound_started_ = false;
};

}  // namespace korvane
