#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace korvane {

// Size above which the log is deleted at start-up.
inline constexpr std::uintmax_t kLogSizeLimit = 524288;

// "HH:MM:SS" for whole seconds since 1970-01-01 UTC (negative counts as 0).
std::string log_time_text(std::int64_t unix_seconds);

// data folder / "korvane.log", worked out anew on every call.
std::filesystem::path log_file_path();

// Appends "[HH:MM:SS] text\n" (UTC). Opens and closes the file for each line,
// never creates the data folder, and swallows every error.
void log_line(std::string_view text);

// Deletes the log when it is larger than kLogSizeLimit; errors are ignored.
void trim_log();

}  // namespace korvane
