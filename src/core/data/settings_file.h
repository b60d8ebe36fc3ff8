#pragma once

#include "core/data/station.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct JsonValue;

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

// state.json in the data folder, worked out anew on every call.
std::filesystem::path state_file_path();

// Reads the settings text all or nothing: the object form (the nine keys,
// other keys skipped, a repeated key an error) or the array form (up to nine
// values in field order). Any error gives a record with every field absent
// or empty.
Saved parse_saved(std::string_view text);

// Reads state.json; a missing, unreadable or malformed file gives the empty
// record, silently.
Saved load_saved();

// The `links` value: an array whose elements are objects (`name`, `url`) or
// arrays of up to two strings. nullopt when it breaks any rule.
std::optional<std::vector<LinkRec>> read_link_list(const JsonValue& value);

// The file's text: pretty-printed with two-space indentation, "[]" for an
// empty list, no line break after the closing brace.
std::string saved_text(const Saved& saved);

// Writes the record's text to state.json, creating the data folder first.
// The new text goes to a temporary file in the same folder that then
// replaces state.json in one step, so a write cut short leaves the previous
// file whole. Errors are ignored.
void write_saved(const Saved& saved);

}  // namespace korvane
