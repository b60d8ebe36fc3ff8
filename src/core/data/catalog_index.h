#pragma once

#include "core/data/classification.h"
#include "core/data/station.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvane {

// What the station list needs to know about one station that depends on the
// station alone: its classification, its search text and its row texts.
struct StationFacts {
    std::string province;          // classify_province; empty when unclassified
    std::string search_text;       // lower-cased name, state and tags, then the province
    std::uint32_t regions = 0;     // bit i set when the station counts for kRegions[i]
    QString province_label;        // province_label
    QString badge;                 // "HLS", "128k", the codec upper-cased, or "NET"
    QString name;
    QString tag_text;              // up to two tag labels joined by " / ", or "中国电台"
};

StationFacts station_facts(const Raw& station);

// The facts of a whole catalog, worked out once. Immutable once made.
struct CatalogIndex {
    std::vector<Raw> stations;                    // the catalog the facts describe
    std::vector<StationFacts> facts;              // one per station, in catalog order
    std::unordered_map<std::string, std::size_t> first_with_id;  // id -> first position
    std::array<int, kRegions.size()> region_counts{};  // catalog stations per area chip
};

std::shared_ptr<const CatalogIndex> make_catalog_index(const std::vector<Raw>& stations);

}  // namespace korvane
