#include "core/data/catalog.h"

#include "core/data/json_value.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace korvane {
namespace {

// Raw's fields in their order, which is also the order of the array form.
constexpr std::array<std::string_view, 10> kFields = {
    "id", "name", "url", "urlResolved", "tags", "state", "codec", "bitrate", "hls", "votes",
};

bool read_text(JsonValue& v, std::string& out)
{
    if (v.type != JsonValue::Type::String)
        return false;
    out = std::move(v.text);
    return true;
}

bool read_text_list(JsonValue& v, std::vector<std::string>& out)
{
    if (!v.is_array())
        return false;
    out.clear();
    out.reserve(v.items.size());
    for (JsonValue& item : v.items) {
        if (item.type != JsonValue::Type::String)
            return false;
        out.push_back(std::move(item.text));
    }
    return true;
}

// Stores one field's value (taking its text); false when it has the wrong type or range.
bool read_field(std::size_t field, JsonValue& v, Raw& raw)
{
    switch (field) {
    case 0:
        return read_text(v, raw.id);
    case 1:
        return read_text(v, raw.name);
    case 2:
        return read_text(v, raw.url);
    case 3:
        return read_text(v, raw.urlResolved);
    case 4:
        return read_text_list(v, raw.tags);
    case 5:
        return read_text(v, raw.state);
    case 6:
        return read_text(v, raw.codec);
    case 7: {
        const auto n = v.as_uint64();
        if (!n || *n > std::numeric_limits<std::uint32_t>::max())
            return false;
        raw.bitrate = static_cast<std::uint32_t>(*n);
        return true;
    }
    case 8:
        if (v.type != JsonValue::Type::Boolean)
            return false;
        raw.hls = v.boolean;
        return true;
    case 9: {
        const auto n = v.as_int64();
        if (!n)
            return false;
        raw.votes = *n;
        return true;
    }
    default:
        return false;
    }
}

std::optional<std::size_t> field_of(std::string_view key)
{
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (kFields[i] == key)
            return i;
    }
    return std::nullopt;
}

std::optional<Raw> read_record(JsonValue& v)
{
    Raw raw;
    if (v.is_object()) {
        if (v.has_repeated_key())
            return std::nullopt;
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if (const auto field = field_of(v.keys[i])) {
                if (!read_field(*field, v.items[i], raw))
                    return std::nullopt;
            }
        }
        return raw;
    }
    if (v.is_array()) {
        if (v.items.size() > kFields.size())
            return std::nullopt;
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if (!read_field(i, v.items[i], raw))
                return std::nullopt;
        }
        return raw;
    }
    return std::nullopt;
}

// The part of the text from its first "[" to its last "]", each end falling
// back to the text's own end when the bracket is missing.
std::string_view cut_array(std::string_view text)
{
    const std::size_t open = text.find('[');
    const std::size_t begin = open == std::string_view::npos ? 0 : open;
    const std::size_t close = text.rfind(']');
    const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
    if (end < begin)
        return {};  // the last "]" lies before the first "[": nothing to read
    return text.substr(begin, end - begin);
}

}  // namespace

std::vector<Raw> parse_catalog(std::string_view text)
{
    auto value = parse_json_strict(cut_array(text));
    if (!value || !value->is_array())
        return {};
    std::vector<Raw> stations;
    stations.reserve(value->items.size());
    for (JsonValue& item : value->items) {
        auto raw = read_record(item);
        if (!raw)
            return {};
        stations.push_back(std::move(*raw));
    }
    return stations;
}

}  // namespace korvane
