#include "core/data/saved.h"

#include "core/data/json_record_reader.h"
#include "base/playback_status.h"

#include <array>
#include <utility>

namespace korvane {

template <>
struct JsonRecord<LinkRec> {
    static constexpr std::array kFields = {
        json_field<&LinkRec::name>("name"),
        json_field<&LinkRec::url>("url"),
    };
};

template <>
struct JsonRecord<Saved> {
    static constexpr std::array kFields = {
        json_field<&Saved::favs>("favs"),
        json_field<&Saved::links>("links"),
        json_field<&Saved::recents>("recents"),
        json_field<&Saved::volume>("volume"),
        json_field<&Saved::autostart>("autostart"),
        json_field<&Saved::autoplay>("autoplay"),
        json_field<&Saved::resume>("resume"),
        json_field<&Saved::shuffle>("shuffle"),
        json_field<&Saved::skip>("skip"),
    };
};

namespace {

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

std::optional<Saved> read_saved(std::string_view text)
{
    return read_json<Saved>(text);
}

Saved parse_saved(std::string_view text)
{
    return read_saved(text).value_or(Saved{});
}

std::optional<std::vector<LinkRec>> read_link_list(std::string_view text)
{
    return read_json<std::vector<LinkRec>>(text);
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
    out += std::to_string(saved.volume.value_or(kDefaultVolume));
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

}  // namespace korvane
