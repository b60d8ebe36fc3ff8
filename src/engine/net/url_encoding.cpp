/*
 * Percent-encodes a URL after its authority, byte by byte, keeping printable ASCII except for a
 * fixed set of unsafe characters.
 */
#include "engine/net/url_encoding.h"

#include <algorithm>

namespace korvane {
namespace {

bool may_stand_raw(unsigned char c)
{
    if (c <= 0x20 || c >= 0x7F)
        return false;
    switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return false;
    default:
        return true;
    }
}

}  // namespace

std::string percent_encode_url(std::string_view url)
{
    const std::size_t scheme_end = url.find("://");
    const std::size_t authority = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
    // The raw prefix ends at the first '/', '?' or '#' after "://", or at the end of the URL;
    // without "://" the search starts at 0, so "a/b c" keeps "a" and becomes "a/b%20c".
    const std::size_t rest = std::min(url.size(), url.find_first_of("/?#", authority));

    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(url.substr(0, rest));
    out.reserve(url.size());
    for (const char ch : url.substr(rest)) {
        const auto c = static_cast<unsigned char>(ch);
        if (may_stand_raw(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace korvane
