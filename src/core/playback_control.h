#pragma once

#include "base/playback_status.h"

#include <cstdint>
#include <string>

namespace korvane {

// What the handlers and timers need from playback. The program's form drives
// the playback engine; tests put a fake in its place. When there is no audio
// output, every playback step is skipped.
class PlaybackControl {
public:
    virtual ~PlaybackControl() = default;

    // While true, the playback is still being made elsewhere, and asking
    // has_audio() (or anything but set_volume) would wait for it.
    virtual bool starting() const { return false; }
    virtual bool has_audio() const = 0;
    // Each returns the number of the request it made: it grows with every
    // play and stop, and PlaybackStatus::request names it.
    virtual std::uint64_t play(const std::string& url) = 0;
    virtual std::uint64_t stop() = 0;
    // The output gain, 0..100.
    virtual void set_volume(int volume) = 0;
    virtual PlaybackStatus status() = 0;
};

}  // namespace korvane
