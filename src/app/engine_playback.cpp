/*
 * Adapts the engine's PlayerHandle to the core's PlaybackControl interface: each override forwards
 * to an engine call on the one owned handle, and engine_playback hands the adapter out as a
 * unique_ptr.
 */
#include "app/engine_playback.h"

#include <algorithm>

namespace korvane {
namespace {

class EnginePlayback final : public PlaybackControl {
public:
    explicit EnginePlayback(PlayerHandle handle) : handle_(std::move(handle)) {}

    bool has_audio() const override { return handle_.has_audio(); }
    std::uint64_t play(const std::string& url) override { return request_play(handle_, url); }
    std::uint64_t stop() override { return request_stop(handle_); }
    // The volume is clamped to 0..100 before it reaches the output, so 150 becomes 100 and -5
    // becomes 0.
    void set_volume(int volume) override { set_output_volume(handle_, std::clamp(volume, 0, 100)); }
    PlaybackStatus status() override { return read_audio_status(handle_); }

private:
    PlayerHandle handle_;
};

}  // namespace

std::unique_ptr<PlaybackControl> engine_playback(PlayerHandle handle)
{
    return std::make_unique<EnginePlayback>(std::move(handle));
}

}  // namespace korvane
