/*
 * Classifies one raw header line for the HTTP client's header callback, and trims blanks from
 * names and values.
 */
#include "engine/net/http_header_line.h"

#include "base/ascii.h"

namespace korvane {
std::string_view trim_blanks(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

HttpHeaderLine parse_http_header_line(std::string_view line)
{
    HttpHeaderLine out;
    // Tested before trimming, so only a line that starts with the prefix counts as a status line.
    if (line.starts_with("HTTP/")) {
        out.kind = HttpHeaderLine::Kind::StatusLine;
        return out;
    }
    const std::string_view content = trim_blanks(line);
    if (content.empty()) {
        out.kind = HttpHeaderLine::Kind::End;
        return out;
    }
    const auto colon = content.find(':');
    // The raw line is checked because trimming hides a continuation line's leading blank. It is
    // non-empty here because content is.
    if (colon == std::string_view::npos || line.front() == ' ' || line.front() == '\t')
        return out;
    out.kind = HttpHeaderLine::Kind::Field;
    out.name = ascii_lower(trim_blanks(content.substr(0, colon)));
    // "Content-Type : text/html\r\n" gives the name content-type and the value text/html.
    out.value = std::string(trim_blanks(content.substr(colon + 1)));
    return out;
}

}  // namespace korvane
