#include "core/data/settings_file.h"

#include "base/data_folder.h"
#include "base/file_io.h"
#include "core/data/json_value.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>


namespace korvane {
namespace {

constexpr std::array<std::string_view, 9> kFields = {
    "favs", "links", "recents", "volume", "autostart", "autoplay", "resume", "shuffle", "skip",
};

bool read_text_list(const JsonValue& v, std::vector<std::string>& out)
{
    if (!v.is_array())
        return false;
    out.clear();
    out.reserve(v.items.size());
    for (const JsonValue& item : v.items) {
        if (item.type != JsonValue::Type::String)
            return false;
        out.push_back(item.text);
    }
    return true;
}

bool read_optional_bool(const JsonValue& v, std::optional<bool>& out)
{
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (v.type != JsonValue::Type::Boolean)
        return false;
    out = v.boolean;
    return true;
}

bool read_optional_int32(const JsonValue& v, std::optional<std::int32_t>& out)
{
    if (v.is_null()) {
        out.reset();
        return true;
    }
    const auto n = v.as_int64();
    if (!n || *n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(*n);
    return true;
}

bool read_field(std::size_t field, const JsonValue& v, Saved& saved)
{
    switch (field) {
    case 0:
        return read_text_list(v, saved.favs);
    case 1: {
        auto links = read_link_list(v);
        if (!links)
            return false;
        saved.links = std::move(*links);
        return true;
    }
    case 2:
        return read_text_list(v, saved.recents);
    case 3:
        return read_optional_int32(v, saved.volume);
    case 4:
        return read_optional_bool(v, saved.autostart);
    case 5:
        return read_optional_bool(v, saved.autoplay);
    case 6:
        return read_optional_bool(v, saved.resume);
    case 7:
        return read_optional_bool(v, saved.shuffle);
    case 8:
        return read_optional_bool(v, saved.skip);
    default:
        return false;
    }
}

template <std::size_t N>
std::optional<std::size_t> field_of(const std::array<std::string_view, N>& fields, std::string_view key)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (fields[i] == key)
            return i;
    }
    return std::nullopt;
}

std::optional<LinkRec> read_link(const JsonValue& v)
{
    static constexpr std::array<std::string_view, 2> kLinkFields = {"name", "url"};
    LinkRec link;
    auto read = [&link](std::size_t field, const JsonValue& value) {
        if (value.type != JsonValue::Type::String)
            return false;
        (field == 0 ? link.name : link.url) = value.text;
        return true;
    };
    if (v.is_object()) {
        if (v.has_repeated_key())
            return std::nullopt;
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if (const auto field = field_of(kLinkFields, v.keys[i])) {
                if (!read(*field, v.items[i]))
                    return std::nullopt;
            }
        }
        return link;
    }
    if (v.is_array()) {
        if (v.items.size() > kLinkFields.size())
            return std::nullopt;
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if (!read(i, v.items[i]))
                return std::nullopt;
        }
        return link;
    }
    return std::nullopt;
}

void append_escaped(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0x0F];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void append_key(std::string& out, std::string_view indent, std::string_view key)
{
    out += indent;
    append_escaped(out, key);
    out += ": ";
}

void append_text_list(std::string& out, const std::vector<std::string>& list)
{
    if (list.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        out += "    ";
        append_escaped(out, list[i]);
        out += i + 1 < list.size() ? ",\n" : "\n";
    }
    out += "  ]";
}

void append_link_list(std::string& out, const std::vector<LinkRec>& links)
{
    if (links.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < links.size(); ++i) {
        out += "    {\n";
        append_key(out, "      ", "name");
        append_escaped(out, links[i].name);
        out += ",\n";
        append_key(out, "      ", "url");
        append_escaped(out, links[i].url);
        out += "\n    }";
        out += i + 1 < links.size() ? ",\n" : "\n";
    }
    out += "  ]";
}

}  // namespace

std::filesystem::path state_file_path()
{
    return data_folder() / "state.json";
}

std::optional<std::vector<LinkRec>> read_link_list(const JsonValue& value)
{
    if (!value.is_array())
        return std::nullopt;
    std::vector<LinkRec> links;
    links.reserve(value.items.size());
    for (const JsonValue& item : value.items) {
        auto link = read_link(item);
        if (!link)
            return std::nullopt;
        links.push_back(std::move(*link));
    }
    return links;
}

Saved parse_saved(std::string_view text)
{
    const auto value = parse_json_strict(text);
    if (!value)
        return {};
    Saved saved;
    if (value->is_object()) {
        if (value->has_repeated_key())
            return {};
        for (std::size_t i = 0; i < value->items.size(); ++i) {
            if (const auto field = field_of(kFields, value->keys[i])) {
                if (!read_field(*field, value->items[i], saved))
                    return {};
            }
        }
        return saved;
    }
    if (value->is_array()) {
        if (value->items.size() > kFields.size())
            return {};
        for (std::size_t i = 0; i < value->items.size(); ++i) {
            if (!read_field(i, value->items[i], saved))
                return {};
        }
        return saved;
    }
    return {};
}

Saved load_saved()
{
    const auto text = read_whole_file(state_file_path());
    if (!text)
        return {};
    return parse_saved(*text);
}

std::string saved_text(const Saved& saved)
{
    std::string out = "{\n";
    append_key(out, "  ", "favs");
    append_text_list(out, saved.favs);
    out += ",\n";
    append_key(out, "  ", "links");
    append_link_list(out, saved.links);
    out += ",\n";
    append_key(out, "  ", "recents");
    append_text_list(out, saved.recents);
    out += ",\n";
    append_key(out, "  ", "volume");
    out += std::to_string(saved.volume.value_or(70));
    const std::array<std::pair<std::string_view, const std::optional<bool>*>, 5> settings = {{
        {"autostart", &saved.autostart},
        {"autoplay", &saved.autoplay},
        {"resume", &saved.resume},
        {"shuffle", &saved.shuffle},
        {"skip", &saved.skip},
    }};
    for (const auto& [key, value] : settings) {
        out += ",\n";
        append_key(out, "  ", key);
        out += value->value_or(false) ? "true" : "false";
    }
    out += "\n}";
    return out;
}

void write_saved(const Saved& saved)
{
    const std::string text = saved_text(saved);
    const std::filesystem::path path = state_file_path();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    write_file_replacing(path, text);
}

}  // namespace korvane
