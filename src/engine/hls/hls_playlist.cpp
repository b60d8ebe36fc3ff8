#include "engine/hls/hls_playlist.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace korvane {
namespace {

// Byte length of the white-space character that starts `s`, or 0. Covers the
// ASCII blanks and the Unicode white space a UTF-8 playlist can carry
// (no-break space, the en/em spaces, the ideographic space and so on).
std::size_t leading_space(std::string_view s)
{
    if (s.empty())
        return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D))
        return 1;
    if (s.size() >= 2 && b0 == 0xC2) {
        const auto b1 = static_cast<unsigned char>(s[1]);
        return (b1 == 0x85 || b1 == 0xA0) ? 2 : 0;
    }
    if (s.size() >= 3 && (b0 == 0xE1 || b0 == 0xE2 || b0 == 0xE3)) {
        const auto b1 = static_cast<unsigned char>(s[1]);
        const auto b2 = static_cast<unsigned char>(s[2]);
        const bool space = (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80)                  // U+1680
                           || (b0 == 0xE2 && b1 == 0x80 && b2 >= 0x80 && b2 <= 0x8A)  // U+2000..200A
                           || (b0 == 0xE2 && b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF))
                           || (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F)                // U+205F
                           || (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80);               // U+3000
        return space ? 3 : 0;
    }
    return 0;
}

// Byte length of the white-space character that ends `s`, or 0.
std::size_t trailing_space(std::string_view s)
{
    for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len) {
        const std::string_view tail = s.substr(s.size() - len);
        if (leading_space(tail) == len)
            return len;
    }
    return 0;
}

std::string_view trim(std::string_view s)
{
    while (std::size_t n = leading_space(s))
        s.remove_prefix(n);
    while (std::size_t n = trailing_space(s))
        s.remove_suffix(n);
    return s;
}

bool starts_with(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// A decimal number as a float: optional sign, digits with an optional point
// and exponent, or "inf"/"infinity". Values beyond the float's range become
// infinity or zero. Not-a-number and anything else give nothing.
std::optional<float> parse_float(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-'))
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    float value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ptr != last)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        double wide = 0;
        auto [wptr, wec] = std::from_chars(first, last, wide);
        if (wec == std::errc()) {
            value = static_cast<float>(wide);
        } else {
            const bool negative = text.front() == '-';
            const std::size_t e = text.find_first_of("eE");
            const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
            value = tiny ? 0.0f : std::numeric_limits<float>::infinity();
            if (negative)
                value = -value;
        }
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    if (std::isnan(value))
        return std::nullopt;
    return value;
}

// The URI of an #EXT-X-MAP: line: the text after the first URI=" up to the
// next double quote (or the line's end).
std::optional<std::string_view> map_uri(std::string_view line)
{
    constexpr std::string_view key = "URI=\"";
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = line.substr(at + key.size());
    const std::size_t next = rest.find(key);
    if (next != std::string_view::npos)
        rest = rest.substr(0, next);
    const std::size_t quote = rest.find('"');
    if (quote != std::string_view::npos)
        rest = rest.substr(0, quote);
    return rest;
}

std::optional<std::uint64_t> parse_decimal(std::string_view digits)
{
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    return number;
}

// "<length>[@<offset>]"; without an offset the range follows `previous_end`
// (the end of the previous segment's range), or starts at 0. A range whose end
// would lie past the largest offset is no range.
std::optional<ByteRange> parse_byte_range(std::string_view text, std::optional<std::uint64_t> previous_end)
{
    const std::size_t at = text.find('@');
    const auto length = parse_decimal(text.substr(0, at));
    if (!length)
        return std::nullopt;
    ByteRange range{*length, previous_end.value_or(0)};
    if (at != std::string_view::npos) {
        const auto offset = parse_decimal(text.substr(at + 1));
        if (!offset)
            return std::nullopt;
        range.offset = *offset;
    }
    if (range.length > std::numeric_limits<std::uint64_t>::max() - range.offset)
        return std::nullopt;
    return range;
}

// The quoted value of attribute `name` in a tag's attribute list.
std::optional<std::string_view> quoted_attribute(std::string_view line, std::string_view name)
{
    const std::string key = std::string(name) + "=\"";
    std::size_t at = line.find(key);
    // A match inside another attribute's name (XBYTERANGE=) does not count.
    while (at != std::string_view::npos && at > 0 && line[at - 1] != ',' && line[at - 1] != ':')
        at = line.find(key, at + 1);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = line.substr(at + key.size());
    return rest.substr(0, rest.find('"'));
}

// The METHOD of an #EXT-X-KEY line (an unquoted value), empty for NONE, or
// nothing when the line names none. A method is a short upper-case name; a
// value that is none is kept short and printable, as it ends up in the status.
std::optional<std::string> key_method(std::string_view line)
{
    constexpr std::string_view key = "METHOD=";
    std::size_t at = line.find(key);
    while (at != std::string_view::npos && at > 0 && line[at - 1] != ',' && line[at - 1] != ':')
        at = line.find(key, at + 1);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view value = trim(line.substr(at + key.size()));
    value = trim(value.substr(0, value.find(',')));
    if (value == "NONE")
        return std::string();
    constexpr std::size_t kLongest = 32;
    std::string method;
    for (char c : value.substr(0, kLongest))
        method.push_back(c > ' ' && c < 0x7F ? c : '?');
    if (method.empty())
        method = "?";
    return method;
}

}  // namespace

bool has_segment_durations(const PlaylistInfo& playlist)
{
    return std::any_of(playlist.segments.begin(), playlist.segments.end(),
                       [](const MediaSegment& s) { return s.duration && *s.duration >= 0.0f; });
}

std::size_t live_start_index(const PlaylistInfo& playlist)
{
    const double hold_back = 3.0 * playlist.target_duration;
    double from_end = 0;
    for (std::size_t i = playlist.segments.size(); i > 0; --i) {
        const auto& duration = playlist.segments[i - 1].duration;
        from_end += duration && *duration >= 0.0f ? *duration : playlist.target_duration;
        if (from_end >= hold_back)
            return i - 1;
    }
    return 0;
}

std::string resolve_url(std::string_view base, std::string_view reference)
{
    if (starts_with(reference, "http://") || starts_with(reference, "https://"))
        return std::string(reference);
    if (starts_with(reference, "//"))
        return "https:" + std::string(reference);

    const std::size_t scheme_end = base.find("://");
    const std::size_t authority = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
    // The base's query and fragment never take part: a token in the query
    // may well hold slashes (base64).
    base = base.substr(0, std::min(base.size(), base.find_first_of("?#", authority)));

    std::string out;
    if (starts_with(reference, "/")) {
        const std::size_t slash = base.find('/', authority);
        out.append(slash == std::string_view::npos ? base : base.substr(0, slash));
        out.append(reference);
        return out;
    }
    const std::size_t last = base.rfind('/');
    if (last != std::string_view::npos && last >= authority) {
        out.append(base.substr(0, last + 1));
    } else {
        out.append(base);
        out.push_back('/');
    }
    out.append(reference);
    return out;
}

std::string_view without_byte_order_mark(std::string_view text)
{
    if (starts_with(text, kUtf8ByteOrderMark))
        text.remove_prefix(kUtf8ByteOrderMark.size());
    return text;
}

PlaylistInfo parse_playlist(std::string_view text, std::string_view base_url)
{
    text = without_byte_order_mark(text);
    PlaylistInfo info;
    bool variant_pending = false;
    std::size_t segment_bytes = 0;
    // Only the last variant and map count; they are resolved once at the end
    // so that thousands of repeated tags cost no more than one.
    std::optional<std::string_view> variant_ref;
    std::optional<std::string_view> map_ref;
    // The map in force for the next segment, resolved once per map tag that
    // a segment follows.
    std::optional<std::string> segment_map;
    bool segment_map_stale = false;
    // Tags that describe the next URI line.
    std::optional<float> duration;
    std::optional<ByteRange> range;
    bool discontinuity = false;
    std::optional<std::uint64_t> previous_range_end;
    // The key in force: it applies to every segment after it, until the next.
    std::string encryption;

    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (raw.size() > kPlaylistLineLimit)
            continue;
        const std::string_view line = trim(raw);
        if (line.empty())
            continue;

        if (starts_with(line, "#EXT-X-MAP:")) {
            if (auto uri = map_uri(line)) {
                map_ref = *uri;
                segment_map_stale = true;
                info.map_range.reset();
                if (auto attribute = quoted_attribute(line, "BYTERANGE"))
                    info.map_range = parse_byte_range(*attribute, std::nullopt);
            }
        } else if (starts_with(line, "#EXTINF:")) {
            std::string_view value = line.substr(std::string_view("#EXTINF:").size());
            duration = parse_float(trim(value.substr(0, value.find(','))));
        } else if (starts_with(line, "#EXT-X-BYTERANGE:")) {
            range = parse_byte_range(trim(line.substr(std::string_view("#EXT-X-BYTERANGE:").size())),
                                     previous_range_end);
        } else if (starts_with(line, "#EXT-X-KEY:")) {
            if (auto method = key_method(line))
                encryption = std::move(*method);
        } else if (line == "#EXT-X-DISCONTINUITY") {
            discontinuity = true;
        } else if (starts_with(line, "#EXT-X-TARGETDURATION:")) {
            constexpr std::size_t prefix = std::string_view("#EXT-X-TARGETDURATION:").size();
            if (auto value = parse_float(trim(line.substr(prefix))))
                info.target_duration = std::clamp(*value, 1.0f, 15.0f);
        } else if (starts_with(line, "#EXT-X-MEDIA-SEQUENCE:")) {
            constexpr std::size_t prefix = std::string_view("#EXT-X-MEDIA-SEQUENCE:").size();
            if (auto number = parse_decimal(trim(line.substr(prefix))))
                info.media_sequence = *number;
        } else if (starts_with(line, "#EXT-X-ENDLIST")) {
            info.endlist = true;
        } else if (starts_with(line, "#EXT-X-STREAM-INF")) {
            variant_pending = true;
        } else if (starts_with(line, "#")) {
            // every other tag and comment
        } else {
            if (variant_pending) {
                variant_ref = line;
            } else if (segment_bytes <= kPlaylistSegmentBytesLimit) {
                std::string uri = resolve_url(base_url, line);
                if (segment_map_stale) {
                    segment_map = resolve_url(base_url, *map_ref);
                    segment_map_stale = false;
                }
                segment_bytes += uri.size() + sizeof(MediaSegment) + (segment_map ? segment_map->size() : 0);
                if (segment_bytes <= kPlaylistSegmentBytesLimit)
                    info.segments.push_back(MediaSegment{std::move(uri), duration, range, discontinuity, encryption,
                                                         segment_map, info.map_range});
            }
            previous_range_end = range ? std::optional(range->offset + range->length) : std::nullopt;
            variant_pending = false;
            duration.reset();
            range.reset();
            discontinuity = false;
        }
    }
    if (variant_ref)
        info.variant_url = resolve_url(base_url, *variant_ref);
    if (map_ref)
        info.map_url = resolve_url(base_url, *map_ref);
    return info;
}

bool starts_as_playlist(std::string_view head)
{
    head = without_byte_order_mark(head);
    constexpr std::string_view header = "#EXTM3U";
    if (!starts_with(head, header))
        return false;
    // The whole first line, or all there is of the body.
    return head.size() == header.size() || leading_space(head.substr(header.size())) > 0;
}

std::string shortest_float_text(float value)
{
    std::array<char, 64> buf{};
    auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    if (ec != std::errc())
        return "0";
    return std::string(buf.data(), ptr);
}

}  // namespace korvane
