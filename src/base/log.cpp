#include "base/log.h"

#include "base/data_folder.h"
#include "base/file_io.h"

#include <chrono>
#include <cstdio>
#include <system_error>

namespace korvane {

std::string log_time_text(std::int64_t unix_seconds)
{
    if (unix_seconds < 0)
        unix_seconds = 0;
    const auto h = (unix_seconds / 3600) % 24;
    const auto m = (unix_seconds / 60) % 60;
    const auto s = unix_seconds % 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(h), static_cast<int>(m),
                  static_cast<int>(s));
    return buf;
}

std::filesystem::path log_file_path()
{
    return data_folder() / "korvane.log";
}

void log_line(std::string_view text)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    std::string line;
    line.reserve(text.size() + 12);
    line += '[';
    line += log_time_text(secs);
    line += "] ";
    line += text;
    line += '\n';
    append_to_file(log_file_path(), line);
}

void trim_log()
{
    std::error_code ec;
    const auto path = log_file_path();
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return;
    if (size > kLogSizeLimit)
        std::filesystem::remove(path, ec);
}

}  // namespace korvane
