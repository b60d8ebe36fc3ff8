#pragma once

#include "core/playback_control.h"

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace korvane {

// Playback whose engine is made on a thread of its own, once asked to be.
// Opening the engine module loads the codec, network and audio libraries, and
// while the dynamic loader does that it holds the lock that every new thread
// and every other library load of the process waits for: start-up therefore
// starts the engine only once the first frame is out.
//
// Until the engine is there, the volume is kept and handed to it as soon as
// it is (when it has an audio output); every other request, and the question
// whether there is an audio output, waits for it, starting it first if
// nothing has, so that each handler sees the engine as it would have had it
// been made at once. UI thread only, except that the engine is made
// elsewhere.
class DeferredPlayback final : public PlaybackControl {
public:
    using Make = std::function<std::shared_ptr<PlaybackControl>()>;

    explicit DeferredPlayback(Make make);
    // Waits for an engine still being made, then releases it.
    ~DeferredPlayback() override;

    // Starts making the engine; later calls do nothing.
    void start() const;
    // Starts making the engine when nothing has, and waits until it is made.
    void wait() const;

    // Whether the engine is still being made; starts making it when nothing
    // has.
    bool starting() const override;
    bool has_audio() const override;
    std::uint64_t play(const std::string& url) override;
    std::uint64_t stop() override;
    void set_volume(int volume) override;
    PlaybackStatus status() override;

private:
    PlaybackControl& engine() const;

    const Make make_;
    // What the making thread hands over, with the volume set meanwhile.
    mutable std::mutex mutex_;
    mutable std::shared_ptr<PlaybackControl> engine_;  // under mutex_
    mutable std::optional<int> volume_;                // under mutex_
    mutable std::future<void> made_;                   // UI thread only
};

}  // namespace korvane
