#pragma once

#include "audio/player.h"

#include <memory>
#include <string>

namespace korvane {

// What the handlers and timers need from playback. The engine's form drives
// a PlayerHandle; tests put a fake in its place. When there is no audio
// output, every playback step is skipped.
class PlaybackControl {
public:
    virtual ~PlaybackControl() = default;

    virtual bool has_audio() const = 0;
    virtual void play(const std::string& url) = 0;
    virtual void stop() = 0;
    // The output gain, 0..100.
    virtual void set_volume(int volume) = 0;
    virtual AudioStatus status() = 0;
};

// Playback through the engine. Releasing the last reference releases the
// handle, which shuts the engine down.
std::shared_ptr<PlaybackControl> engine_playback(PlayerHandle handle);

}  // namespace korvane
