#pragma once

#include "core/data/station.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The settings file's record, fields in the file's key order. The reader
// keeps an absent volume or setting apart from a stored one; the writer
// always stores all nine.
struct Saved {
    std::vector<std::string> favs;
    std::vector<LinkRec> links;
    std::vector<std::string> recents;
    std::optional<std::int32_t> volume;
    std::optional<bool> autostart;
    std::optional<bool> autoplay;
    std::optional<bool> resume;
    std::optional<bool> shuffle;
    std::optional<bool> skip;

    bool operator==(const Saved&) const = default;
};

// Reads the settings text all or nothing: the object form (the nine keys,
// other keys skipped, a repeated key an error) or the array form (up to nine
// values in field order). nullopt on any error.
std::optional<Saved> read_saved(std::string_view text);

// read_saved, with every field absent or empty on any error.
Saved parse_saved(std::string_view text);

// The settings file's text: pretty-printed with two-space indentation, "[]"
// for an empty list, no line break after the closing brace; an absent volume
// is written as the default volume, an absent setting as false.
std::string saved_text(const Saved& saved);

// Reads a `links` value: an array whose elements are objects (`name`, `url`)
// or arrays of up to two strings. nullopt when it breaks any rule. The
// settings reader reads its `links` the same way.
std::optional<std::vector<LinkRec>> read_link_list(std::string_view text);

}  // namespace korvane
