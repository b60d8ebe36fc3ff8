#include "engine/output/output_fill.h"

#include "engine/shared_audio_state.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace korvane {

void fill_output(std::span<float> out, std::size_t channels, SharedAudioState& shared)
{
    const float gain = static_cast<float>(shared.volume.load()) / 100.0F;
    std::lock_guard lock(shared.ring_lock);
    // A playing stream's sound goes out whole device buffers at a time: a
    // ring that cannot fill this one holds silence until it holds the start
    // level again (the resampler lets it flow then), rather than play each
    // frame as it arrives.
    const std::size_t frames = channels <= 1 ? out.size() : (out.size() + channels - 1) / channels;
    if (shared.ring_flow == RingFlow::Flowing && shared.ring.size() < 2 * frames)
        shared.ring_flow = RingFlow::Filling;
    if (shared.ring_flow == RingFlow::Filling) {
        std::fill(out.begin(), out.end(), 0.0F);
        return;
    }
    std::size_t i = 0;
    while (i < out.size()) {
        const float left = shared.ring.pop_front_or_zero();
        const float right = shared.ring.pop_front_or_zero();
        if (channels <= 1) {
            out[i] = (left + right) * 0.5F * gain;
            i += 1;
            continue;
        }
        out[i] = left * gain;
        if (i + 1 < out.size())
            out[i + 1] = right * gain;
        i += 2;
        for (std::size_t extra = 2; extra < channels; ++extra, ++i) {
            if (i < out.size())
                out[i] = 0.0F;
        }
    }
}

namespace {

// A NaN (possible in a hostile stream's float samples) plays as silence
// instead of reaching an undefined float-to-integer conversion.
float nan_as_silence(float s)
{
    return std::isnan(s) ? 0.0F : s;
}

}  // namespace

std::int16_t sample_to_i16(float s)
{
    s = nan_as_silence(s);
    const float scaled = std::clamp(s, -1.0F, 1.0F) * 32767.0F;
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0F, 32767.0F));
}

std::uint16_t sample_to_u16(float s)
{
    s = nan_as_silence(s);
    const float scaled = (std::clamp(s, -1.0F, 1.0F) * 0.5F + 0.5F) * 65535.0F;
    return static_cast<std::uint16_t>(std::clamp(scaled, 0.0F, 65535.0F));
}

}  // namespace korvane
