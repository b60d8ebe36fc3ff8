#pragma once

#include "core/app_state.h"
#include "core/data/station.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvane {

class ReceiverWindow;

// How many ids the recently-played list keeps.
inline constexpr std::size_t kMaxRecents = 40;

// Rebuilds what the station list and the left panel show from the state: the
// source of the view tab, narrowed by the search text and (on the
// all-stations tab only) the genre and area chips, becomes state.view; the
// selection is cleared; the window's four list models get their new rows
// (each changes only the rows that differ) and its count and summary texts
// are set.
void rebuild_station_list(ReceiverWindow& window, AppState& state);

// Sets the view tabs' counts and selected tab from the state, changing only
// the rows that differ. The station list and its selection stay as they
// are: this is what follows a change of the recents alone.
void refresh_view_tabs(ReceiverWindow& window, const AppState& state);

// The station record of a direct link: id "link:" + the trimmed URL, the
// trimmed name (the URL when the name is blank), tag and state "直链".
Raw station_from_link(const LinkRec& link);


// Puts the id at the front of the recently-played list, removing every equal
// entry, and keeps the newest kMaxRecents.
void push_recent(AppState& state, std::string_view id);

}  // namespace korvane
