/*
 * Assembles the start-up AppState from the parsed catalog and the settings file, settles stored
 * values against their defaults, and writes the state back through write_saved. One
 * build_app_state overload takes a catalog whose index is already made; the other makes the index
 * and forwards to it.
 */
#include "core/app_state.h"

#include "core/data/catalog_index.h"
#include "core/data/settings_file.h"

#include <algorithm>

namespace korvane {

// The index is made from the member `stations` after the list has been moved into it. This depends
// on `stations` being declared before `index`.
IndexedCatalog::IndexedCatalog(std::vector<Raw> list)
    : stations(std::move(list)), index(make_catalog_index(stations))
{
}

AppState build_app_state(std::vector<Raw> stations, const Saved& saved, std::int32_t volume,
                         const Settings& settings)
{
    return build_app_state(IndexedCatalog(std::move(stations)), saved, volume, settings);
}

AppState build_app_state(IndexedCatalog catalog, const Saved& saved, std::int32_t volume,
                         const Settings& settings)
{
    AppState state;
    state.stations = std::move(catalog.stations);
    state.links = saved.links;
    state.recents = saved.recents;
    // The saved list becomes a set, so an id listed twice is kept once.
    state.favs.insert(saved.favs.begin(), saved.favs.end());
    state.volume = volume;
    state.autostart = settings.autostart;
    state.autoplay = settings.autoplay;
    state.resume = settings.resume;
    state.shuffle = settings.shuffle;
    state.skip = settings.skip;
    state.catalog_index = std::move(catalog.index);
    return state;
}

std::int32_t settle_volume(const Saved& saved)
{
    // A stored 150 becomes 100 and -5 becomes 0; with no stored value the result is
    // kDefaultVolume.
    return std::clamp(saved.volume.value_or(kDefaultVolume), 0, 100);
}

Settings settle_settings(const Saved& saved, const std::optional<std::string>& autostart_value)
{
    Settings s;
    s.autostart = saved.autostart.value_or(autostart_value.has_value());
    // This applies only when no value is stored. A start-with-Windows text that holds "--autoplay"
    // gives true, one without it gives false, and no text gives the default.
    s.autoplay = saved.autoplay.value_or(autostart_value ? autostart_value->find("--autoplay") != std::string::npos
                                                         : kDefaultSettings.autoplay);
    s.resume = saved.resume.value_or(kDefaultSettings.resume);
    s.shuffle = saved.shuffle.value_or(kDefaultSettings.shuffle);
    s.skip = saved.skip.value_or(kDefaultSettings.skip);
    return s;
}

void save_state(const AppState& state)
{
    Saved saved;
    // The set's iteration order is unspecified, so the saved favourites keep no particular order.
    saved.favs.assign(state.favs.begin(), state.favs.end());
    saved.links = state.links;
    saved.recents = state.recents;
    saved.volume = state.volume;
    saved.autostart = state.autostart;
    saved.autoplay = state.autoplay;
    saved.resume = state.resume;
    saved.shuffle = state.shuffle;
    saved.skip = state.skip;
    write_saved(saved);
}

}  // namespace korvane
