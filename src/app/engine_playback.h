#pragma once

#include "core/playback_control.h"
#include "engine/player.h"

#include <memory>

namespace korvane {

// Playback through the engine: the one place where the core meets it.
// Releasing the last reference releases the handle, which shuts the engine
// down.
std::shared_ptr<PlaybackControl> engine_playback(PlayerHandle handle);

}  // namespace korvane
