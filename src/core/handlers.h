#pragma once

#include "core/app_state.h"
#include "core/platform/autostart.h"
#include "core/playback_control.h"
#include "core/data/station.h"

#include <memory>
#include <string>

namespace korvane {

class ReceiverWindow;

// What the window's handlers share with start-up and the timers. Each handler
// holds the window only weakly; the state and playback handles are shared.
struct HandlerContext {
    StateHandle state;
    std::shared_ptr<PlaybackControl> playback;
    std::shared_ptr<AutostartStore> autostart;
    std::string program_path;  // for the start-with-Windows value
};

// Connects one handler to each of the window's seventeen callbacks. A
// handler called after the window is gone, or from another thread, does
// nothing.
void install_handlers(ReceiverWindow& window, const HandlerContext& context);

// The stream URL of a station: urlResolved trimmed, else url trimmed.
std::string stream_url_of(const Raw& station);

// The selection sequence: mark position i of the view current, show it,
// remember it in the recents and the settings file when asked, then play it.
// i must be a valid position.
enum class Remember { Yes, No };
void select_and_play(ReceiverWindow& window, const StateHandle& state, PlaybackControl& playback,
                     std::int32_t i, Remember remember);

}  // namespace korvane
