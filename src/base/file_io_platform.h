#pragma once

// What write_file_replacing needs from each system; file_io_posix.cpp and
// file_io_windows.cpp implement it.

#include <filesystem>
#include <string_view>

namespace korvane {

// Writes the whole text and forces it to the disk; false on any error.
bool write_and_sync(const std::filesystem::path& path, std::string_view text);

// Puts `from` in place of `to` in one step; false when it could not.
bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace korvane
