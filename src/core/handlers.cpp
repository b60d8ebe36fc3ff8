/*
 * Turns each window callback into a change of the shared application state, the window and
 * playback. Every handler reaches the state through c.state.access(), updates fields and the
 * window's display from them, and saves the settings file where a setting changed. A stream is
 * requested only after the handler's block of state access has ended, because ask_play takes its
 * own access. Playback requests are remembered in asked, so play/pause decides from what was last
 * asked. select_and_play is the common path for choosing a row, and install_handlers connects the
 * handlers to the window.
 */
#include "core/handlers.h"

#include "base/log.h"
#include "base/mask_url.h"
#include "core/panel_images.h"
#include "core/qstring.h"
#include "core/receiver_window.h"
#include "core/weakly.h"
#include "core/tuning.h"
#include "core/text.h"
#include "core/window_handlers.h"
#include "core/data/classification.h"
#include "core/data/settings_file.h"
#include "core/shuffle.h"
#include "core/station_list.h"
#include "core/status_line.h"

#include <QPointer>
#include <QThread>

#include <algorithm>

namespace korvane {
namespace {

// The sign test comes first, so a negative position is rejected before the cast to unsigned could
// turn it into a huge number.
bool valid_position(const AppState& s, std::int64_t i)
{
    return i >= 0 && static_cast<std::uint64_t>(i) < s.view.size();
}

// The volume shown and sent to the output: 0 while muted.
void show_volume(ReceiverWindow& window, int shown)
{
    window.setVolumeLevel(shown);
    window.setKnobImage(to_qimage(render_volume_knob(shown)));
}

// Plays `url`, remembering the request as the one the window wants.
void ask_play(const StateHandle& state, PlaybackControl& playback, const std::string& url)
{
    // The id that play returns is stored with wanted = true; on_play_pause reads the wanted flag
    // set here to choose between stopping and playing.
    const std::uint64_t request = playback.play(url);
    state.access()->asked = AskedPlayback{request, true};
}

void on_add_direct_link(ReceiverWindow& window, const HandlerContext& c, const QString& name,
                        const QString& url)
{
    const std::string url_text = url.toStdString();
    const std::string trimmed_url(trim_white_space(url_text));
    // An empty or all-white-space URL is dropped with no log line or status message.
    if (trimmed_url.empty())
        return;
    log_line("加直链 " + mask_url(trimmed_url));
    if (!trimmed_url.starts_with("http://") && !trimmed_url.starts_with("https://")) {
        window.setStatusText(status_text(StatusLine::NeedsHttp));
        return;
    }
    const std::string name_text = name.toStdString();
    // The name is trimmed too and may end up empty; it is stored as it is.
    LinkRec link{std::string(trim_white_space(name_text)), trimmed_url};

    std::string play_url;
    {
        auto s = c.state.access();
        // Any earlier link with the same URL is removed before the new one goes to the front, so
        // each URL is listed once and the latest addition comes first.
        std::erase_if(s->links, [&](const LinkRec& l) { return l.url == trimmed_url; });
        s->links.insert(s->links.begin(), link);
        // Switching to the links tab clears every filter, as on_select_view does, so no genre,
        // area or query hides the new link.
        s->tab = ViewTab::Links;
        s->genre.clear();
        s->region.clear();
        s->query.clear();
        window.setSearchText(QString());
        window.setListTitle(qstring(view_tab_info(ViewTab::Links).list_title));
        save_state(*s);
        rebuild_station_list(window, *s);
        const Raw station = station_from_link(link);
        // Row 0 is marked current and tuned here directly, not through select_and_play, so the
        // link is not pushed into the recents.
        s->current_index = 0;
        window.setCurrentIndex(0);
        show_tuning(window, s->view, 0);
        // The URL is taken while the state is held and played after the block ends.
        play_url = stream_url_of(station);
    }
    if (c.playback->has_audio())
        ask_play(c.state, *c.playback, play_url);
}

void on_search_changed(ReceiverWindow& window, const HandlerContext& c, const QString& text)
{
    auto s = c.state.access();
    s->query = text.toStdString();
    // The field is written only when its text differs, so text that came from the field is not set
    // back into it.
    if (window.searchText() != text)
        window.setSearchText(text);
    rebuild_station_list(window, *s);
}

void on_setting_toggled(ReceiverWindow& window, const HandlerContext& c, const QString& key,
                        bool value)
{
    auto s = c.state.access();
    // An unknown key returns from the final branch, before anything is logged or saved.
    if (key == QStringLiteral("skip")) {
        s->skip = value;
        window.setSettingSkip(value);
    } else if (key == QStringLiteral("resume")) {
        s->resume = value;
        window.setSettingResume(value);
    } else if (key == QStringLiteral("shuffle")) {
        s->shuffle = value;
        window.setSettingShuffle(value);
    } else if (key == QStringLiteral("autoplay")) {
        s->autoplay = value;
        window.setSettingAutoplay(value);
        // Autoplay touches the autostart entry only while autostart is on; the entry is then
        // rewritten carrying the new autoplay value.
        if (s->autostart)
            sync_autostart(*c.autostart, c.program_path, true, value);
    } else if (key == QStringLiteral("autostart")) {
        s->autostart = value;
        window.setSettingAutostart(value);
        // Turning autostart off also calls sync_autostart, with false; the current autoplay value
        // is passed either way.
        sync_autostart(*c.autostart, c.program_path, value, s->autoplay);
    } else {
        return;
    }
    log_line("设置 " + key.toStdString() + " = " + (value ? "true" : "false"));
    save_state(*s);
}

void on_select_view(ReceiverWindow& window, const HandlerContext& c, int index)
{
    auto s = c.state.access();
    // Kept as given: a number no tab has shows the catalog.
    s->tab = static_cast<ViewTab>(index);
    s->genre.clear();
    s->region.clear();
    s->query.clear();
    window.setSearchText(QString());
    window.setListTitle(qstring(view_tab_info(s->tab).list_title));
    rebuild_station_list(window, *s);
}

void on_select_genre(ReceiverWindow& window, const HandlerContext& c, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= kGenres.size())
        return;
    const std::string key(kGenres[static_cast<std::size_t>(index)].key);
    auto s = c.state.access();
    // Choosing the chip that is already selected clears it: with genre "x" selected, picking "x"
    // again leaves the genre empty.
    s->genre = s->genre == key ? std::string() : key;
    rebuild_station_list(window, *s);
}

void on_select_area(ReceiverWindow& window, const HandlerContext& c, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= kRegions.size())
        return;
    const std::string name(kRegions[static_cast<std::size_t>(index)]);
    auto s = c.state.access();
    // The same toggle as for genres: picking the selected area again clears the area filter.
    s->region = s->region == name ? std::string() : name;
    rebuild_station_list(window, *s);
}

void on_select_station(ReceiverWindow& window, const HandlerContext& c, int index)
{
    // The check uses a temporary access that ends before select_and_play takes its own, and keeps
    // that function's precondition.
    if (!valid_position(*c.state.access(), index))
        return;
    select_and_play(window, c.state, *c.playback, index, Remember::Yes);
}

void on_toggle_favourite(ReceiverWindow& window, const HandlerContext& c, int index)
{
    auto s = c.state.access();
    if (!valid_position(*s, index))
        return;
    const std::string& id = s->view[static_cast<std::size_t>(index)].id;
    // erase returns 0 when the id was not a favourite, so one call removes it or, failing that,
    // leads to adding it.
    if (s->favs.erase(id) == 0)
        s->favs.insert(id);
    save_state(*s);
    // The selection comes back as a number: on the favourites tab it may now
    // name another row, or none.
    const std::int32_t remembered = s->current_index;
    rebuild_station_list(window, *s);
    window.setCurrentIndex(remembered);
    // Written back after the window in case the rebuild changed current_index.
    s->current_index = remembered;
}

void on_volume_step(ReceiverWindow& window, const HandlerContext& c, int delta)
{
    int volume = 0;
    {
        auto s = c.state.access();
        // The sum is formed in 64 bits so a large delta cannot overflow before clamping: 95 + 10
        // gives 100, 3 − 10 gives 0.
        s->volume = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t{s->volume} + delta, 0, 100));
        // Any step unmutes.
        s->muted = false;
        window.setMuted(false);
        show_volume(window, s->volume);
        save_state(*s);
        volume = s->volume;
    }
    if (c.playback->has_audio())
        c.playback->set_volume(std::clamp(volume, 0, 100));
}

void on_toggle_mute(ReceiverWindow& window, const HandlerContext& c)
{
    int shown = 0;
    {
        auto s = c.state.access();
        // Mute is not written to the settings file here; unmuting shows the stored volume again.
        s->muted = !s->muted;
        window.setMuted(s->muted);
        shown = s->muted ? 0 : s->volume;
        show_volume(window, shown);
    }
    if (c.playback->has_audio())
        c.playback->set_volume(std::clamp(shown, 0, 100));
}

void on_play_pause(ReceiverWindow& window, const HandlerContext& c)
{
    if (!c.playback->has_audio())
        return;
    // From what was last asked, not from the indicators, which the status
    // poll may not have refreshed since: a station asked for is stopped
    // unless the poll has seen it end or fail.
    if (c.state.access()->asked.wanted) {
        // The stop's own request id replaces the last play request, with wanted = false, so the
        // next press plays.
        const std::uint64_t request = c.playback->stop();
        c.state.access()->asked = AskedPlayback{request, false};
        window.setPlaying(false);
        window.setConnecting(false);
        window.setStatusText(status_text(StatusLine::Standby));
        return;
    }
    std::string url;
    {
        auto s = c.state.access();
        // With nothing selected the first row is taken, without being remembered in the recents;
        // an empty view does nothing.
        if (s->current_index < 0) {
            if (s->view.empty())
                return;
            s->current_index = 0;
            window.setCurrentIndex(0);
            show_tuning(window, s->view, 0);
        }
        // A current index left past the end of the view does nothing.
        if (!valid_position(*s, s->current_index))
            return;
        url = stream_url_of(s->view[static_cast<std::size_t>(s->current_index)]);
    }
    ask_play(c.state, *c.playback, url);
}

enum class Step { Next, Previous };

void on_step_station(ReceiverWindow& window, const HandlerContext& c, Step step)
{
    std::int32_t target = 0;
    Remember remember = Remember::Yes;
    {
        auto s = c.state.access();
        if (s->view.empty())
            return;
        const auto n = static_cast<std::int64_t>(s->view.size());
        // With 5 rows, Next takes 4 to 0 and −1 to 0; Previous takes 0 and −1 to 4, 3 to 2, and 7
        // to min(6, 4) = 4.
        const std::int64_t cur = s->current_index;
        // Shuffle ignores the direction.
        if (s->shuffle) {
            target = static_cast<std::int32_t>(shuffle_pick(static_cast<std::uint32_t>(n), s->current_index));
        } else if (step == Step::Next) {
            target = cur < 0 || cur >= n - 1 ? 0 : static_cast<std::int32_t>(cur + 1);
        } else {
            // A selection left past the end (a favourite removed on the
            // favourites tab) steps back onto the last row.
            target = static_cast<std::int32_t>(cur <= 0 ? n - 1 : std::min(cur - 1, n - 1));
        }
        // The recently-played view is not reordered by stepping through it.
        remember = s->tab == ViewTab::Recents ? Remember::No : Remember::Yes;
    }
    // The target is chosen under the state and played after it is released, since select_and_play
    // takes access itself.
    select_and_play(window, c.state, *c.playback, target, remember);
}

}  // namespace

// Both fields are trimmed, so a urlResolved of only white space falls back to url.
std::string stream_url_of(const Raw& station)
{
    const std::string_view resolved = trim_white_space(station.urlResolved);
    return std::string(resolved.empty() ? trim_white_space(station.url) : resolved);
}

void select_and_play(ReceiverWindow& window, const StateHandle& state, PlaybackControl& playback,
                     std::int32_t i, Remember remember)
{
    std::string url;
    {
        auto s = state.access();
        // A position outside the view breaks the precondition and is caught by the check, not
        // handled.
        KORVANE_CHECK(valid_position(*s, i), "selected position is outside the shown list");
        s->current_index = i;
        window.setCurrentIndex(i);
        show_tuning(window, s->view, i);
        // A copy, so the id and url used below do not depend on the view staying as it is through
        // push_recent and refresh_view_tabs.
        const Raw station = s->view[static_cast<std::size_t>(i)];
        if (remember == Remember::Yes) {
            push_recent(*s, station.id);
            save_state(*s);
            // The recents' count follows; the list itself is not rebuilt, so
            // the selection just made stays.
            refresh_view_tabs(window, *s);
        }
        url = stream_url_of(station);
    }
    // Without audio the row is still selected, shown and remembered; nothing plays.
    if (playback.has_audio())
        ask_play(state, playback, url);
}

void install_handlers(ReceiverWindow& window, const HandlerContext& context)
{
    using W = ReceiverWindow;
    // Each connection has the window as its context object, so it ends when the window is
    // destroyed, and copies the context into its lambda, so every handler holds its own copies of
    // the shared handles; the signal's arguments follow the window and context.
    const auto on = [&](auto signal, auto handler) {
        QObject::connect(&window, signal, &window, weakly(window, [context, handler](ReceiverWindow& w, auto&&... args) { handler(w, context, args...); }));
    };
    on(&W::addDirectLink, on_add_direct_link);
    on(&W::searchChanged, on_search_changed);
    on(&W::settingToggled, on_setting_toggled);
    on(&W::selectView, on_select_view);
    on(&W::selectGenre, on_select_genre);
    on(&W::selectArea, on_select_area);
    on(&W::selectStation, on_select_station);
    on(&W::toggleFavourite, on_toggle_favourite);
    on(&W::volumeStep, on_volume_step);
    on(&W::toggleMute, on_toggle_mute);
    on(&W::playPause, on_play_pause);
    // Both step signals share on_step_station, so each is wrapped with its direction bound.
    on(&W::nextStation, [](W& w, const HandlerContext& c) { on_step_station(w, c, Step::Next); });
    on(&W::prevStation, [](W& w, const HandlerContext& c) { on_step_station(w, c, Step::Previous); });
    // The window's own handlers are installed after these.
    install_window_handlers(window);
}

}  // namespace korvane
