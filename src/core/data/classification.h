#pragma once

#include "core/data/station.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

// Sorting stations into provinces, area chips and genre chips, and the labels
// the station list shows for their tags. Every "contains" here is a byte-wise
// substring test, case-sensitive unless said otherwise. Table order matters:
// the first hit wins.

struct Province {
    std::string_view name;
    std::span<const std::string_view> keywords;
};

struct Genre {
    std::string_view label;  // shown on the chip
    std::string_view key;    // compared with the tags, kept as the chosen genre
};

struct TagLabel {
    std::string_view tag;    // lower case
    std::string_view label;
};

extern const std::array<Province, 33> kProvinces;
extern const std::array<std::string_view, 21> kNationwideKeywords;
// The area chips, in the order the area row shows them.
extern const std::array<std::string_view, 10> kRegions;
extern const std::array<Genre, 8> kGenres;
extern const std::array<TagLabel, 19> kTagLabels;

// The provinces that make up a macro-region; empty for 全国, 北京, 上海 and
// any other name.
std::span<const std::string_view> region_group(std::string_view region);

// The station's province from kProvinces, or "": the state is searched first,
// then "name + ' ' + state".
std::string classify_province(const Raw& station);

// The same, as an index into kProvinces, or -1.
int classify_province_index(const Raw& station);

// classify_province, or "全国" when that is empty.
std::string province_label(const Raw& station);

// Whether the station counts for the area chip of that name; true for a name
// that is no area chip.
bool region_matches(const Raw& station, std::string_view region);

// The same, given the station's name and its province (as classify_province
// gives it), so that a caller that knows the province need not classify again.
bool region_matches_province(std::string_view name, std::string_view province, std::string_view region);

// Whether one of the station's tags equals the genre key, ignoring ASCII case.
bool in_genre(const Raw& station, std::string_view key);

// The display label of one tag: looked up after full Unicode lower-casing;
// a tag without a label shows as stored.
std::string tag_label(std::string_view tag);

}  // namespace korvane
