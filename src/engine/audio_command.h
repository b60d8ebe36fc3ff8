#pragma once

#include "engine/command_channel.h"

#include <cstdint>
#include <string>
#include <variant>

namespace korvane {

// Play `url`; `generation` is the shared generation after this request's
// increment.
struct PlayRequest {
    std::string url;
    std::uint64_t generation = 0;
};

// Stop what plays (a running playback has already seen the generation move).
struct StopRequest {};

// End the worker's loop.
struct ShutdownRequest {};

// The message from the UI thread to the audio worker.
using AudioCommand = std::variant<PlayRequest, StopRequest, ShutdownRequest>;

// The command channel: the player handle sends, the worker receives.
using AudioCommandChannel = CommandChannel<AudioCommand>;

}  // namespace korvane
