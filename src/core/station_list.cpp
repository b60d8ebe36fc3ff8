/*
 * Builds the station list and left panel from AppState. rebuild_station_list gets the cached
 * catalog index and collects the current tab's stations as Entry pointers into that index, or into
 * link records made for this rebuild only. It drops the stations the search text and chips
 * exclude, copies the survivors into state.view, and hands rows, texts, tabs and chips to the
 * window. Recents and link stations meet through the "link:" id prefix that station_from_link
 * writes and source_of tests.
 */
#include "core/station_list.h"

#include "core/data/catalog_index.h"
#include "core/data/classification.h"
#include "core/list_models.h"
#include "core/receiver_window.h"
#include "core/qstring.h"
#include "core/text.h"

#include <algorithm>
#include <deque>

namespace korvane {
namespace {

constexpr std::string_view kLinkPrefix = "link:";



// Remakes the index whenever its stored stations no longer equal state.stations, so each call
// compares the whole list; the reference lasts only until the next remake replaces the index.
const CatalogIndex& catalog_index_of(AppState& state)
{
    if (!state.catalog_index || state.catalog_index->stations != state.stations)
        state.catalog_index = make_catalog_index(state.stations);
    return *state.catalog_index;
}

// One station of the list being built: the record and its facts, owned by
// the catalog index or by the rebuild's own store of link records.
struct Entry {
    // Points into the catalog index or a LinkRecords object, so an Entry must not be kept past the
    // rebuild that made it.
    const Raw* station;
    const StationFacts* facts;
};

// The direct links as station records, made only when a view needs them.
class LinkRecords {
public:
    explicit LinkRecords(const std::vector<LinkRec>& links) : links_(links) {}

    // Converts the links on first use only, so tabs that never ask pay nothing; later calls return
    // the same deque.
    const std::deque<Raw>& records()
    {
        if (!made_) {
            for (const LinkRec& link : links_)
                records_.push_back(station_from_link(link));
            made_ = true;
        }
        return records_;
    }

    // Computes the facts anew on every call and stores them here so the Entry can point at them;
    // record must outlive this object.
    Entry entry(const Raw& record)
    {
        facts_.push_back(station_facts(record));
        return {&record, &facts_.back()};
    }

private:
    const std::vector<LinkRec>& links_;
    bool made_ = false;
    std::deque<Raw> records_;        // deque: references stay valid as it grows
    std::deque<StationFacts> facts_;
};

// Returns the tab's stations in display order, unfiltered; an unknown tab value is treated like
// the catalog.
std::vector<Entry> source_of(const AppState& state, const CatalogIndex& index, LinkRecords& links)
{
    std::vector<Entry> source;
    const auto catalog_entry = [&index](std::size_t i) {
        return Entry{&index.stations[i], &index.facts[i]};
    };
    switch (state.tab) {
    case ViewTab::Favourites:
        // Walks the catalog, so favourites appear in catalog order and only favourite ids the
        // catalog holds are listed.
        for (std::size_t i = 0; i < index.stations.size(); ++i) {
            if (state.favs.contains(index.stations[i].id))
                source.push_back(catalog_entry(i));
        }
        break;
    case ViewTab::Recents:
        // Keeps the recents order, newest first as push_recent stores it; ids found in neither the
        // links nor the catalog are skipped.
        for (const std::string& id : state.recents) {
            if (std::string_view(id).starts_with(kLinkPrefix)) {
                const auto& records = links.records();
                const auto hit = std::find_if(records.begin(), records.end(),
                                              [&id](const Raw& r) { return r.id == id; });
                if (hit != records.end())
                    source.push_back(links.entry(*hit));
            } else if (const auto hit = index.first_with_id.find(id); hit != index.first_with_id.end()) {
                source.push_back(catalog_entry(hit->second));
            }
        }
        break;
    case ViewTab::Links:
        for (const Raw& record : links.records())
            source.push_back(links.entry(record));
        break;
    case ViewTab::Catalog:
    default:
        source.reserve(index.stations.size());
        for (std::size_t i = 0; i < index.stations.size(); ++i)
            source.push_back(catalog_entry(i));
        break;
    }
    return source;
}

// Erases in place the entries that the search text, genre or area leave out; genre and area apply
// on the catalog tab only.
void narrow(std::vector<Entry>& list, const AppState& state)
{
    const std::string needle = unicode_lower(state.query);
    const bool chips = state.tab == ViewTab::Catalog;
    const bool by_genre = chips && !state.genre.empty();
    std::uint32_t region_bit = 0;  // 0: every station counts for the area
    if (chips && !state.region.empty()) {
        // The area's position in kRegions picks its bit in facts->regions: the third area gives 1u
        // << 2 = 4. A name not in kRegions leaves the bit at 0, so no area filter applies.
        const auto r = std::find(kRegions.begin(), kRegions.end(), state.region);
        if (r != kRegions.end())
            region_bit = 1u << static_cast<unsigned>(r - kRegions.begin());
    }
    if (needle.empty() && !by_genre && region_bit == 0)
        return;
    std::erase_if(list, [&](const Entry& e) {
        // The lower-cased query is matched byte-wise against the precomputed search text.
        if (!needle.empty() && !contains(e.facts->search_text, needle))
            return true;
        if (by_genre && !in_genre(*e.station, state.genre))
            return true;
        if (region_bit != 0 && (e.facts->regions & region_bit) == 0)
            return true;
        return false;
    });
}

QString row_number(std::size_t position)
{
    // One-based and zero-padded to at least two digits: position 0 gives "01", position 99 gives
    // "100".
    return QStringLiteral("%1").arg(static_cast<qulonglong>(position + 1), 2, 10, QLatin1Char('0'));
}

QString summary_of(std::size_t n, const AppState& state)
{
    // The count comes first, then the region and the genre as chosen, joined by " · "; with
    // neither, a fixed closing text.
    QString text = QString::number(n) + QStringLiteral(" 个电台 · ");
    if (!state.genre.empty() && !state.region.empty())
        return text + qstring(state.region) + QStringLiteral(" · ") + qstring(state.genre);
    if (!state.genre.empty())
        return text + qstring(state.genre);
    if (!state.region.empty())
        return text + qstring(state.region);
    return text + QStringLiteral("全部为中国");
}

SidebarItem counted(QString label, std::size_t count, bool selected)
{
    const int n = static_cast<int>(count);
    return SidebarItem{QString::number(n), std::move(label), n, selected};
}

// How many stations the tab's source holds before any filter.
std::size_t source_size(const AppState& state, ViewTab tab)
{
    // Favourites and recents count their stored ids, not the stations source_of finds for them.
    switch (tab) {
    case ViewTab::Favourites: return state.favs.size();
    case ViewTab::Recents: return state.recents.size();
    case ViewTab::Links: return state.links.size();
    case ViewTab::Catalog: break;
    }
    // The catalog tab, and any other value, counts every station.
    return state.stations.size();
}

}  // namespace

void rebuild_station_list(ReceiverWindow& window, AppState& state)
{
    // list will point into index and links, so both must stay alive and unchanged until the loop
    // below has copied the stations.
    const CatalogIndex& index = catalog_index_of(state);
    LinkRecords links(state.links);

    std::vector<Entry> list = source_of(state, index, links);
    narrow(list, state);

    // state.view receives copies, so it stays valid after links and its records are destroyed at
    // the end of this call.
    state.view.clear();
    state.view.reserve(list.size());
    std::vector<StationItem> rows;
    rows.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Raw& station = *list[i].station;
        const StationFacts& facts = *list[i].facts;
        rows.push_back(StationItem{facts.province_label, row_number(i), facts.badge, facts.name,
                                   facts.tag_text, state.favs.contains(station.id), station.hls});
        state.view.push_back(station);
    }
    window.setStationRows(std::move(rows));

    // Positions changed with the list, so the selection is cleared in the state and in the window
    // together.
    state.current_index = -1;
    window.setCurrentIndex(-1);
    window.setStationCountText(QString::number(state.view.size()) + QStringLiteral(" 个电台"));
    window.setListSummary(summary_of(state.view.size(), state));

    refresh_view_tabs(window, state);

    std::vector<SidebarItem> genres;
    genres.reserve(kGenres.size());
    // Genre chips carry no count; the chip whose key equals state.genre is marked selected.
    for (const Genre& genre : kGenres)
        genres.push_back(SidebarItem{QString(), qstring(genre.label), 0, state.genre == genre.key});
    window.setGenreChips(std::move(genres));

    std::vector<SidebarItem> areas;
    areas.reserve(kRegions.size());
    // Area counts come from the index and cover the whole catalog, not the narrowed list.
    for (std::size_t r = 0; r < kRegions.size(); ++r)
        areas.push_back(counted(qstring(kRegions[r]), static_cast<std::size_t>(index.region_counts[r]),
                                state.region == kRegions[r]));
    window.setAreaChips(std::move(areas));
}

void refresh_view_tabs(ReceiverWindow& window, const AppState& state)
{
    std::vector<SidebarItem> tabs;
    tabs.reserve(kViewTabs.size());
    for (const ViewTabInfo& tab : kViewTabs)
        tabs.push_back(counted(qstring(tab.sidebar_label), source_size(state, tab.tab), state.tab == tab.tab));
    window.setViewTabs(std::move(tabs));
}

Raw station_from_link(const LinkRec& link)
{
    const std::string url(trim_white_space(link.url));
    const std::string_view name = trim_white_space(link.name);
    Raw station;
    // Building the id from the trimmed URL makes links that differ only in surrounding white space
    // share one id.
    station.id = std::string(kLinkPrefix) + url;
    station.name = name.empty() ? url : std::string(name);
    station.url = url;
    station.urlResolved = url;
    station.tags = {"直链"};
    station.state = "直链";
    station.hls = contains(ascii_lower(url), ".m3u8");
    return station;
}

void push_recent(AppState& state, std::string_view id)
{
    // Removing every equal id before inserting keeps each id once: pushing b onto [a, b, c] gives
    // [b, a, c].
    std::erase_if(state.recents, [id](const std::string& entry) { return entry == id; });
    state.recents.insert(state.recents.begin(), std::string(id));
    if (state.recents.size() > kMaxRecents)
        state.recents.resize(kMaxRecents);
}

}  // namespace korvane
