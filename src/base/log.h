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

// The text as a log line may hold it: every control character (C0, DEL,
// C1) and every byte that is not part of valid UTF-8 is escaped ("\n",
// "\r", "\t", "\x1b", "\u009b", "\xff"), so that no text can start a line
// of its own or send a terminal sequence. Backslashes stay as they are.
std::string log_safe_text(std::string_view text);

// Appends "[HH:MM:SS] text\n" (UTC), the text made log-safe. Opens and closes
// the file for each line, never creates the data folder, and swallows every
// error.
void log_line(std::string_view text);

// The same for a line and one continuation line under it: "[HH:MM:SS]
// head\ndetail\n", both parts made log-safe.
void log_line_with_detail(std::string_view head, std::string_view detail);

// Deletes the log when it is larger than kLogSizeLimit; errors are ignored.
void trim_log();

}  // namespace korvane
