#include "core/data/saved.h"

#include "core/data/json_record_reader.h"

#include <array>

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

}  // namespace korvane
