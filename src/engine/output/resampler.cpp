#include "engine/output/resampler.h"

#include "engine/shared_audio_state.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace korvane {
namespace {

constexpr std::uint32_t kMinOutputRate = 8000;
constexpr std::uint32_t kRateWhenUnknown = 44100;
constexpr int kShortWaits = 400;
constexpr auto kShortNap = std::chrono::milliseconds(10);
constexpr auto kLongNap = std::chrono::milliseconds(60);

std::uint32_t effective_output_rate(std::uint32_t output_rate)
{
    return output_rate > kMinOutputRate ? output_rate : kMinOutputRate;
}

// Whether a wait on the full ring may go on: the turn's request is still
// current and the turn's own test agrees. An output that has ended for good
// keeps the wait: nothing would hear what comes next.
bool may_wait(const RingTurn& turn, const SharedAudioState& shared)
{
    return shared.generation.load() == turn.generation && (!turn.keep_waiting || turn.keep_waiting());
}

// Appends one output frame for the turn, waiting while the ring is full;
// false when the frame is dropped instead.
bool append_frame(float left, float right, std::size_t limit, std::size_t level, const RingTurn& turn,
                  SharedAudioState& shared)
{
    std::unique_lock lock(shared.ring_lock);
    int waits = 0;
    while (shared.ring.size() >= limit) {
        lock.unlock();
        if (!may_wait(turn, shared))
            return false;
        std::this_thread::sleep_for(waits < kShortWaits ? kShortNap : kLongNap);
        ++waits;
        lock.lock();
    }
    // Under the lock that the requests empty the ring with, after their
    // increment: a request that has returned has seen its last old frame.
    if (shared.generation.load() != turn.generation)
        return false;
    shared.ring.push_back(left);
    shared.ring.push_back(right);
    if (shared.ring_flow == RingFlow::Filling && shared.ring.size() >= level)
        shared.ring_flow = RingFlow::Flowing;
    return true;
}

}  // namespace

std::array<float, 2> stereo_frame_at(std::span<const float> samples, std::size_t channels,
                                     std::size_t i)
{
    const std::size_t base = i * channels;
    if (channels == 1)
        return {samples[base], samples[base]};
    return {samples[base], samples[base + 1]};
}

std::size_t ring_limit(std::uint32_t output_rate)
{
    const auto r = static_cast<std::size_t>(effective_output_rate(output_rate));
    return 2 * (4 * r);
}

std::size_t start_level(std::uint32_t output_rate)
{
    const auto r = static_cast<std::size_t>(effective_output_rate(output_rate));
    return 2 * (r * kStartLevelMs / 1000);
}

bool resample_into_ring(ResamplerState& state, std::span<const float> samples, std::size_t channels,
                        std::uint32_t rate, SharedAudioState& shared, const RingTurn& turn)
{
    if (channels == 0 || samples.size() < channels)
        return true;
    const std::size_t frames = samples.size() / channels;
    const std::uint32_t out_rate = effective_output_rate(shared.output_rate.load());
    const std::uint32_t in_rate = rate == 0 ? kRateWhenUnknown : rate;

    if (!state.primed) {
        state.last = stereo_frame_at(samples, channels, 0);
        state.primed = true;
        state.pos = 0.0;
    }

    const double step = static_cast<double>(in_rate) / static_cast<double>(out_rate);
    const std::size_t limit = ring_limit(out_rate);
    const std::size_t level = start_level(out_rate);

    bool appending = true;
    while (true) {
        const double floor_pos = std::floor(state.pos);
        // floor(pos) >= -1, so floor(pos) + 1 is a valid unsigned index.
        const auto next = static_cast<std::size_t>(floor_pos + 1.0);
        if (next >= frames)
            break;
        if (appending) {
            const std::array<float, 2> a =
                floor_pos < 0.0 ? state.last
                                : stereo_frame_at(samples, channels, static_cast<std::size_t>(floor_pos));
            const std::array<float, 2> b = stereo_frame_at(samples, channels, next);
            const auto t = static_cast<float>(state.pos - floor_pos);
            const float left = (b[0] - a[0]) * t + a[0];
            const float right = (b[1] - a[1]) * t + a[1];
            appending = append_frame(left, right, limit, level, turn, shared);
        }
        state.pos += step;
    }

    state.pos -= static_cast<double>(frames);
    state.last = stereo_frame_at(samples, channels, frames - 1);
    return appending;
}

}  // namespace korvane
