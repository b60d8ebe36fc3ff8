#pragma once

#include "core/data/saved.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace korvane {

// How many copies of unreadable settings files are kept beside state.json;
// the oldest go first.
inline constexpr std::size_t kKeptUnreadableFiles = 3;

// state.json in the data folder, worked out anew on every call.
std::filesystem::path state_file_path();

// Reads state.json; a missing, unreadable or malformed file gives the empty
// record, silently.
Saved load_saved();

// Writes the record's text to state.json, creating the data folder first. The new text goes to a
// temporary file in the same folder that is then renamed over state.json, so
// a write cut short leaves the previous file whole; temporary files that
// earlier saves left behind are removed. A state.json that is there but
// cannot be read is first moved aside as "state.json.unreadable-<UTC time>"
// (logged), so that nothing the user had is overwritten; when it cannot be
// moved, nothing is written. Errors are ignored.
void write_saved(const Saved& saved);

}  // namespace korvane
