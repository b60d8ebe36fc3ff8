#include "engine/playback.h"

#include "engine/decode/media_decoder.h"
#include "engine/shared_audio_state.h"

#include <chrono>
#include <mutex>
#include <thread>

extern "C" {
#include <libavutil/frame.h>
}

namespace korvane {

Playback::Playback(SharedAudioState& shared, const AudioCommandChannel& commands,
                   std::uint64_t generation, StartObserver* steps)
    : shared_(shared), commands_(commands), generation_(generation), steps_(steps),
      turn_{generation, [this] { return commands_.no_command_pending(); }}
{
}

bool Playback::is_current() const
{
    return shared_.generation.load() == generation_;
}

bool Playback::no_command_pending() const
{
    return commands_.no_command_pending();
}

bool Playback::keep_going()
{
    return is_current() && no_command_pending();
}

void Playback::take_frame(const AVFrame& frame)
{
    const std::size_t channels = interleave_frame(frame, samples_);
    if (channels == 0)
        return;  // a sample format that gives no sound: nothing reaches the ring
    resample(samples_, channels, static_cast<std::uint32_t>(frame.sample_rate > 0 ? frame.sample_rate : 0));
    reached(StartStep::FirstSound);
    if (sound_started())
        mark_on_air();
}

bool Playback::sound_started()
{
    if (sound_started_)
        return true;
    std::lock_guard lock(shared_.ring_lock);
    sound_started_ = is_current() && shared_.ring_flow != RingFlow::Filling;
    return sound_started_;
}

void Playback::reached(StartStep step)
{
    const auto index = static_cast<std::size_t>(step);
    if (steps_ == nullptr || told_[index] || !is_current())
        return;
    told_[index] = true;
    steps_->reached(generation_, step);
}

void Playback::resample(std::span<const float> samples, std::size_t channels, std::uint32_t rate)
{
    resample_into_ring(resampler_, samples, channels, rate, shared_, turn_);
}

void Playback::play_out()
{
    bool rest = false;
    {
        // Under the lock the requests empty the ring with: a request made
        // since has set the flow for its own sound.
        std::lock_guard lock(shared_.ring_lock);
        if (is_current()) {
            shared_.ring_flow = RingFlow::Free;
            rest = !shared_.ring.empty();
        }
    }
    if (rest) {
        sound_started_ = true;
        mark_on_air();
    }
    while (keep_going()) {
        {
            std::lock_guard lock(shared_.ring_lock);
            if (shared_.ring.empty())
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Playback::mark_on_air()
{
    // Nothing to write once superseded, or while this request already shows
    // on air (every buffer after the first); neither case writes, so neither
    // needs the lock.
    if (!is_current() || (shared_.on_air.load() && !shared_.tuning.load()))
        return;
    if (shared_.before_on_air)
        shared_.before_on_air(generation_);
    shared_.publish_on_air(generation_);
}

}  // namespace korvane
