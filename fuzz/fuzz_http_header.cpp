// The HTTP client's header-line handling on any line a server may send:
// names come out lower-cased and both parts without surrounding blanks.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/net/http_header_line.h"

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool trimmed(std::string_view s)
{
    return s.empty() || (!blank(s.front()) && !blank(s.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const korvane::HttpHeaderLine h = korvane::parse_http_header_line(line);
    if (h.kind == korvane::HttpHeaderLine::Kind::Field) {
        if (!trimmed(h.name) || !trimmed(h.value) || h.name.size() + h.value.size() >= size)
            __builtin_trap();
        for (const char c : h.name) {
            if (c >= 'A' && c <= 'Z')
                __builtin_trap();
        }
    } else if (!h.name.empty() || !h.value.empty()) {
        __builtin_trap();
    }
    return 0;
}
