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

// Whether the state.json that start-up read must be moved aside before it is
// first written over: it was there but could not be read.
enum class UnreadableStateFile { None, KeepBeforeWriting };

// What start-up read from state.json.
struct LoadedSaved {
    Saved saved;  // the empty record when the file is missing or unreadable
    UnreadableStateFile unreadable = UnreadableStateFile::None;
};

// Reads state.json once; a missing, unreadable or malformed file gives the
// empty record, silently. Something that is there (through a symbolic link,
// its target) and cannot be read or parsed is marked to be kept; a missing
// file or a dangling link is not.
LoadedSaved load_saved();

// Writes the record's text to state.json, creating the data folder first. The
// new text goes to a temporary file beside the file that is then renamed over
// it, so a write cut short leaves the previous file whole; temporary files
// that earlier saves left behind are removed. A state.json that is a symbolic
// link is written through: its final target is replaced and the link stays.
// When `unreadable` says so, the file start-up could not read is first moved
// aside as "<name>.unreadable-<UTC time>" (logged), so that nothing the user
// had is overwritten, and `unreadable` becomes None; when it cannot be moved,
// nothing is written and the next save tries again. Errors are ignored.
void write_saved(const Saved& saved, UnreadableStateFile& unreadable);

}  // namespace korvane
