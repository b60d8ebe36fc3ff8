/*
 * Works out, once per station, the classification, search text, area bits and row texts that the
 * station list shows. make_catalog_index then gathers these facts for a whole catalog, next to its
 * own copy of the stations, a first-position map by id and per-area counts.
 */
#include "core/data/catalog_index.h"

#include "core/qstring.h"
#include "core/text.h"

namespace korvane {
namespace {



QString badge_of(const Raw& station)
{
    // The first rule that applies wins. An HLS station shows "HLS" whatever its bitrate; otherwise
    // a bitrate of 128 gives "128k", and a codec "mp3" gives "MP3".
    if (station.hls)
        return QStringLiteral("HLS");
    if (station.bitrate > 0)
        return QString::number(station.bitrate) + QLatin1Char('k');
    if (!station.codec.empty())
        return qstring(unicode_upper(station.codec));
    return QStringLiteral("NET");
}

QString tag_text_of(const Raw& station)
{
    if (station.tags.empty())
        return QStringLiteral("中国电台");
    QString text = qstring(tag_label(station.tags[0]));
    if (station.tags.size() > 1)
        text += QStringLiteral(" / ") + qstring(tag_label(station.tags[1]));
    return text;
}

std::string search_text_of(const Raw& station, std::string_view province)
{
    std::string tags;
    for (std::size_t i = 0; i < station.tags.size(); ++i) {
        if (i > 0)
            tags += ' ';
        tags += station.tags[i];
    }
    // The name, the state and the space-joined tags are lower-cased; the province is appended as
    // classified.
    std::string text = unicode_lower(station.name);
    text += ' ';
    text += unicode_lower(station.state);
    text += ' ';
    text += unicode_lower(tags);
    text += ' ';
    text += province;
    return text;
}

}  // namespace

StationFacts station_facts(const Raw& station)
{
    StationFacts facts;
    facts.province = classify_province(station);
    facts.search_text = search_text_of(station, facts.province);
    for (std::size_t r = 0; r < kRegions.size(); ++r) {
        // Bit r stands for kRegions[r]; the ten areas fit in the 32-bit mask.
        if (region_matches_province(station.name, facts.province, kRegions[r]))
            facts.regions |= 1u << r;
    }
    facts.province_label = facts.province.empty() ? QStringLiteral("全国") : qstring(facts.province);
    facts.badge = badge_of(station);
    facts.name = qstring(station.name);
    facts.tag_text = tag_text_of(station);
    return facts;
}

std::shared_ptr<const CatalogIndex> make_catalog_index(const std::vector<Raw>& stations)
{
    auto index = std::make_shared<CatalogIndex>();
    index->stations = stations;
    index->facts.reserve(stations.size());
    index->first_with_id.reserve(stations.size());
    for (std::size_t i = 0; i < stations.size(); ++i) {
        index->facts.push_back(station_facts(stations[i]));
        // try_emplace leaves an existing entry alone, so for a repeated id the map keeps the first
        // position.
        index->first_with_id.try_emplace(stations[i].id, i);
        for (std::size_t r = 0; r < kRegions.size(); ++r) {
            if (index->facts.back().regions & (1u << r))
                ++index->region_counts[r];
        }
    }
    return index;
}

}  // namespace korvane
