#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// One line of a response header as the HTTP client receives it (with its
// line end).
struct HttpHeaderLine {
    enum class Kind : std::uint8_t {
        StatusLine,  // "HTTP/...": a new response (a redirect's, an interim 1xx) begins
        End,         // the blank line that ends the header
        Field,       // "name: value"
        Ignored,     // a continuation line, or a line without a colon
    };

    Kind kind = Kind::Ignored;
    std::string name;   // Field: without surrounding blanks, lower-cased
    std::string value;  // Field: without surrounding blanks
};

HttpHeaderLine parse_http_header_line(std::string_view line);

// The text without spaces, tabs, carriage returns and line feeds at either end.
std::string_view trim_blanks(std::string_view s);

}  // namespace korvane
