#pragma once

#include "core/playback_control.h"
#include "engine/player.h"

#include <memory>

namespace korvane {

// Playback through the engine: the one place where the core meets it, inside
// the engine module. Releasing it releases the handle, which shuts the engine
// down.
std::unique_ptr<PlaybackControl> engine_playback(PlayerHandle handle);

}  // namespace korvane
