/*
 * Turns text into log lines and appends them to korvane.log in the data folder. log_line and
 * log_line_with_detail first pass the text through log_safe_text, which walks it one UTF-8
 * sequence at a time and escapes control and invalid bytes. append_line then stamps the line with
 * the current UTC time from log_time_text and hands it to append_to_file, ignoring the outcome.
 * trim_log is a separate step that deletes the file once it is larger than kLogSizeLimit.
 */
#include "base/log.h"

#include "base/data_folder.h"
#include "base/file_io.h"
#include "base/utf8_check.h"

#include <chrono>
#include <cstdio>
#include <system_error>

namespace korvane {

std::string log_time_text(std::int64_t unix_seconds)
{
    if (unix_seconds < 0)
        unix_seconds = 0;
    // The day count drops out through % 24, so only the time of day is left: 3725 gives 1, 2 and
    // 5, which prints as "01:02:05".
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

namespace {

// The length of the valid UTF-8 sequence at the start of the text, 0 when
// there is none.
std::size_t utf8_sequence_length(std::string_view text)
{
    // The text must not be empty; the loop in log_safe_text only calls this while bytes remain.
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte gives the length: below 0x80 one byte, 0xC0–0xDF two, 0xE0–0xEF three, 0xF0
    // and up four, and a stray continuation byte (0x80–0xBF) 0, which is escaped on its own.
    const std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (n == 0 || n > text.size() || !is_valid_utf8(text.substr(0, n)))
        return 0;
    return n;
}

void append_hex(std::string& out, const char* lead, unsigned value, int digits)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += lead;
    // Hex digits are emitted from the highest nibble down, so 0x9B with 4 digits becomes "009b".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 0x0F];
}

void append_line(std::string_view text)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    std::string line;
    // The 12 extra bytes are the 11 of "[HH:MM:SS] " plus the closing line feed.
    line.reserve(text.size() + 12);
    line += '[';
    line += log_time_text(secs);
    line += "] ";
    line += text;
    line += '\n';
    append_to_file(log_file_path(), line);
}

}  // namespace

std::string log_safe_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text[0]);
        const std::size_t n = utf8_sequence_length(text);
        // Only the one bad byte is escaped; scanning starts again at the next byte, so 0xFF 0x41
        // becomes "\xff" followed by "A".
        if (n == 0) {
            append_hex(out, "\\x", c, 2);
            text.remove_prefix(1);
            continue;
        }
        if (n == 1 && (c < 0x20 || c == 0x7F)) {
            if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c == '\t')
                out += "\\t";
            else
                append_hex(out, "\\x", c, 2);
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) {
            // U+0080 to U+009F, the C1 controls.
            append_hex(out, "\\u", static_cast<unsigned char>(text[1]), 4);
        } else {
            out += text.substr(0, n);
        }
        text.remove_prefix(n);
    }
    return out;
}

void log_line(std::string_view text)
{
    append_line(log_safe_text(text));
}

void log_line_with_detail(std::string_view head, std::string_view detail)
{
    // The joining line feed is added after escaping, so it is the only raw line break; any line
    // feed inside the detail is written as "\n".
    append_line(log_safe_text(head) + "\n" + log_safe_text(detail));
}

void trim_log()
{
    std::error_code ec;
    const auto path = log_file_path();
    const auto size = std::filesystem::file_size(path, ec);
    // A missing or unreadable log leaves nothing to trim.
    if (ec)
        return;
    if (size > kLogSizeLimit)
        std::filesystem::remove(path, ec);
}

}  // namespace korvane
