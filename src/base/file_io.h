#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Whole-file reading and writing for the settings file, and appending for
// the log. One implementation
// for POSIX systems and one for Windows; the build picks one.

// The whole file, or nullopt when it cannot be opened or read (a folder in
// its place included).
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// The file that `path` finally names when it is a symbolic link: the link's
// target, through a chain of links to its end (a relative target is taken
// from the folder of the link that holds it), also when that end is missing
// (a dangling link). `path` itself when it is no link, and when the links go
// round in a loop or cannot be read.
std::filesystem::path final_link_target(const std::filesystem::path& path);

// Writes `text` to a temporary file in the same folder, forces it to the
// disk, then puts it in place of `path` in one step, so that a reader sees
// either the old file or the whole new one. A symbolic link is written
// through: the file replaced is final_link_target(path), the temporary file
// lies beside it, and every link stays as it was. False on any error; the
// temporary file is removed and the old file stays as it was.
bool write_file_replacing(const std::filesystem::path& path, std::string_view text);

// Appends `text` to the file, creating the file (never its folder) when it
// is missing; each call opens and closes the file. False on any error.
bool append_to_file(const std::filesystem::path& path, std::string_view text);

// write_file_replacing's temporary file is path + kTempFileMarker +
// process_tag() of the writing process.
inline constexpr std::string_view kTempFileMarker = ".tmp-";

// This process's identity as text, for naming temporary files.
std::string process_tag();

// Whether the process that process_tag() named `tag` has certainly ended
// (false for a running process, and for a tag that names no process id).
bool process_has_ended(std::string_view tag);

}  // namespace korvane
