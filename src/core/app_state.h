#pragma once

#include "base/panic.h"
#include "base/playback_status.h"
#include "core/data/settings_file.h"
#include "core/data/station.h"
#include "core/settings.h"
#include "core/view_tab.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <unordered_set>
#include <vector>

namespace korvane {

struct CatalogIndex;

// What the window last asked of playback: what play-pause decides from, and
// what the status poll compares the engine's status with. UI thread only.
struct AskedPlayback {
    // The number play() or stop() gave the last request; 0 before the first.
    std::uint64_t request = 0;
    // That request is a play, and the status poll has not seen it end or
    // fail: a station is wanted.
    bool wanted = false;
};

// Everything the application core knows between events. UI thread only.
struct AppState {
    std::vector<Raw> stations;             // the catalog; never changed after start-up
    std::vector<LinkRec> links;            // newest first
    std::vector<Raw> view;                 // copies of the shown list, in shown order
    std::string genre;                     // key of the chosen genre chip, or empty
    std::string region;                    // name of the chosen area chip, or empty
    std::string query;                     // the search text
    std::vector<std::string> recents;      // station ids, most recent first
    std::unordered_set<std::string> favs;  // station ids of the favourites
    ViewTab tab = ViewTab::Catalog;        // the list source shown
    std::int32_t current_index = -1;       // position in view, -1 for none
    std::int32_t volume = kDefaultVolume;  // 0..100, kept while muted
    bool muted = false;
    AskedPlayback asked;
    // The five settings, as start-up settles them.
    bool autostart = kDefaultSettings.autostart;
    bool autoplay = kDefaultSettings.autoplay;
    bool resume = kDefaultSettings.resume;
    bool shuffle = kDefaultSettings.shuffle;
    bool skip = kDefaultSettings.skip;
    // Whether the first save moves aside the state.json that start-up could
    // not read (written by save_state).
    UnreadableStateFile settings_file = UnreadableStateFile::None;
    // Facts derived from `stations` alone (provinces, search texts, area
    // membership, row texts), worked out once so that a list rebuild need not
    // classify the catalog again; immutable. The list builder makes a new one
    // whenever it is missing or no longer matches `stations`.
    std::shared_ptr<const CatalogIndex> catalog_index;
};

// The state at start-up: the parsed catalog, the lists of the settings file
// (favourites merged into a set), the settled volume and settings; everything
// else at its initial value.
AppState build_app_state(std::vector<Raw> stations, const Saved& saved, std::int32_t volume,
                         const Settings& settings);

// The catalog with its index made from it: what start-up prepares off the UI
// thread while the window loads.
struct IndexedCatalog {
    explicit IndexedCatalog(std::vector<Raw> list);

    std::vector<Raw> stations;
    std::shared_ptr<const CatalogIndex> index;
};

// As above, with the index already made.
AppState build_app_state(IndexedCatalog catalog, const Saved& saved, std::int32_t volume,
                         const Settings& settings);

// The volume start-up applies: the stored one clamped to 0..100, or the
// default.
std::int32_t settle_volume(const Saved& saved);

// The five settings start-up applies: each stored value when the file has
// one, otherwise derived from the start-with-Windows value (the text stored
// for the program, or nullopt when there is none): start with Windows when the
// value exists, play on launch when it holds "--autoplay" (the default when
// there is no value); the other three take their defaults.
Settings settle_settings(const Saved& saved, const std::optional<std::string>& autostart_value);

// Writes the state's favourites, links, recents, volume (the kept one, also
// while muted) and five settings to state.json (write_saved, which moves an
// unreadable file aside first when `settings_file` says so).
void save_state(AppState& state);

// The jointly owned, single-thread handle on the AppState. Access is taken for
// one step and given back before any window callback runs; a second access
// while one is held is a fatal internal error.
class StateHandle {
    struct Cell {
        explicit Cell(AppState s) : state(std::move(s)) {}
        AppState state;
        bool held = false;  // UI thread only
    };

public:
    class Access {
    public:
        AppState& operator*() const { return cell_->state; }
        AppState* operator->() const { return &cell_->state; }
        ~Access() { cell_->held = false; }
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;

    private:
        friend class StateHandle;
        explicit Access(Cell* cell) : cell_(cell) {}
        Cell* cell_;
    };

    explicit StateHandle(AppState state) : cell_(std::make_shared<Cell>(std::move(state))) {}

    // Exclusive access for one step.
    [[nodiscard]] Access access(std::source_location where = std::source_location::current()) const
    {
        if (cell_->held)
            fatal_error("application state is already in use", where);
        cell_->held = true;
        return Access(cell_.get());
    }

    bool in_use() const { return cell_->held; }

private:
    std::shared_ptr<Cell> cell_;
};

}  // namespace korvane
