/*
 * Tests the window's handlers end to end. Each test builds a Receiver, whose window is wired by
 * install_handlers to one shared StateHandle, a FakePlayback and a FakeAutostartStore. It then
 * emits the window's signals and checks four things: the state, the window's properties and
 * models, the calls the fakes recorded, and the data folder's log lines and whether state was
 * written. The status poll is never driven by a timer here; tests call poll_status themselves, so
 * they fix the exact order of playback events and polls. The last test adds an Echo object that
 * re-enters a handler from every change notification, to check that the state handle is released
 * first.
 */
#include "core/handlers.h"
#include "core/panel_images.h"
#include "core/receiver_window.h"
#include "core/timers.h"
#include "core/station_list.h"

#include "support/data_folder.h"
#include "core/fake_playback.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMetaProperty>
#include <QSignalSpy>

#include <functional>

using namespace korvane;
using korvane::testing::DataFolder;
using korvane::testing::FakeAutostartStore;
using korvane::testing::FakePlayback;

namespace {

// Every station made here has the state "Beijing" and the single tag "news", so region and genre
// filters cannot tell these stations apart; only id, name, URL and the HLS flag vary.
Raw station(const std::string& id, const std::string& name, const std::string& url, bool hls = false)
{
    Raw r;
    r.id = id;
    r.name = name;
    r.url = url;
    r.hls = hls;
    r.state = "Beijing";
    r.tags = {"news"};
    return r;
}

// Four stations whose ids s0 to s3 match their catalog index; only s2 is flagged HLS. Tests name
// stations by these indices, and the catalog tab shows all four rows.
std::vector<Raw> small_catalog()
{
    return {
        station("s0", "北京新闻", "http://radio.test/s0.mp3"),
        station("s1", "音乐台", "http://radio.test/s1.aac"),
        station("s2", "交通台", "http://radio.test/s2.m3u8", true),
        station("s3", "经典", "http://radio.test/s3.mp3"),
    };
}

// A window with the seventeen handlers installed on a small catalog, a fake
// playback and a fake start-with-Windows store, saving into a temporary
// data folder.
struct Receiver {
    // Declared first, so it is constructed before every other member and destroyed after them,
    // around the window and the handlers that save into it.
    DataFolder data;
    ReceiverWindow window;
    std::shared_ptr<FakePlayback> playback = std::make_shared<FakePlayback>();
    std::shared_ptr<FakeAutostartStore> autostart = std::make_shared<FakeAutostartStore>();
    StateHandle state;
    FailureCells cells;

    // The lambda moves the catalog into the base state and hands the result to StateHandle, so a
    // test can preset volume, recents or settings through base.
    explicit Receiver(std::vector<Raw> catalog = small_catalog(), AppState base = {})
        : state([&] {
              base.stations = std::move(catalog);
              return base;
          }())
    {
        // The list is built and the handlers installed before the log and the written-state flag
        // are cleared, so each test sees only what its own signals log or save.
        rebuild_station_list(window, *state.access());
        // The executable path here is what the autostart test expects, quoted, in the
        // start-with-Windows value.
        install_handlers(window, HandlerContext{state, playback, autostart, "/opt/korvane/korvane"});
        data.clear_log();
        data.forget_state();
    }

    // Runs the status poll once, standing in for one tick of the poll timer.
    void poll() { poll_status(window, *playback, cells, state); }
    AppState& s() { return *state.access(); }  // read at once, never held
    // Returns a copy, so the state access ends before the test compares it.
    std::vector<std::string> recents() { return state.access()->recents; }
    std::int32_t current() { return state.access()->current_index; }
    std::size_t shown() { return state.access()->view.size(); }
};

}  // namespace

TEST(StreamUrl, PrefersTheResolvedUrlTrimmed)
{
    Raw r;
    r.url = " http://a/ ";
    r.urlResolved = "\thttp://b/\n";
    EXPECT_EQ(stream_url_of(r), "http://b/");
    r.urlResolved = "  ";
    EXPECT_EQ(stream_url_of(r), "http://a/");
}

// An address of only whitespace is dropped before anything is logged or saved, and the status text
// stays at standby.
TEST(AddDirectLink, BlankAddressDoesNothing)
{
    Receiver r;
    Q_EMIT r.window.addDirectLink(QStringLiteral("x"), QStringLiteral("  \t "));
    EXPECT_TRUE(r.s().links.empty());
    EXPECT_TRUE(r.data.log_lines().empty());
    EXPECT_FALSE(r.data.state_written());
    EXPECT_EQ(r.window.statusText(), QStringLiteral("待机 STANDBY"));
}

TEST(AddDirectLink, AddressWithoutHttpIsLoggedAndRefused)
{
    for (const char* url : {"ftp://radio.test/a.mp3", "HTTP://radio.test/a.mp3", "radio.test"}) {
        Receiver r;
        Q_EMIT r.window.addDirectLink(QStringLiteral("n"), QString::fromUtf8(url));
        EXPECT_EQ(r.window.statusText(), QStringLiteral("地址需 http(s)")) << url;
        EXPECT_EQ(r.data.log_lines(), (std::vector<std::string>{std::string("加直链 ") + url}));
        EXPECT_TRUE(r.s().links.empty());
        EXPECT_FALSE(r.data.state_written());
        EXPECT_TRUE(r.playback->played.empty());
    }
}

TEST(AddDirectLink, AddsAtTheFrontShowsTheLinksAndPlaysIt)
{
    Receiver r;
    // A search and a genre chip are set first, so that the test can check that adding a link
    // clears both.
    Q_EMIT r.window.searchChanged(QStringLiteral("经"));
    Q_EMIT r.window.selectGenre(0);
    // The name and address both carry extra spaces, to show that both are trimmed before being
    // stored.
    Q_EMIT r.window.addDirectLink(QStringLiteral("  我的台 "), QStringLiteral(" http://127.0.0.1:8000/live.mp3 "));

    const AppState& s = r.s();
    ASSERT_EQ(s.links.size(), 1u);
    EXPECT_EQ(s.links[0], (LinkRec{"我的台", "http://127.0.0.1:8000/live.mp3"}));
    EXPECT_EQ(s.tab, ViewTab::Links);
    EXPECT_TRUE(s.genre.empty());
    EXPECT_TRUE(s.query.empty());
    EXPECT_TRUE(s.recents.empty());  // a new link is not a recent
    EXPECT_EQ(s.current_index, 0);
    EXPECT_EQ(r.window.currentIndex(), 0);
    EXPECT_TRUE(r.window.searchText().isEmpty());
    EXPECT_EQ(r.window.listTitle(), QStringLiteral("我的直链"));
    EXPECT_EQ(r.window.stationName(), QStringLiteral("我的台"));
    EXPECT_EQ(r.window.bandLabel(), QStringLiteral("NET"));
    EXPECT_EQ(r.playback->played, (std::vector<std::string>{"http://127.0.0.1:8000/live.mp3"}));
    EXPECT_TRUE(r.data.state_written());
    EXPECT_EQ(r.data.log_lines(), (std::vector<std::string>{"加直链 http://127.0.0.1:8000/live.mp3"}));
}

// Adding a URL already in the list replaces its entry rather than adding another: "again" takes
// the front with the new name, "two" follows, and two rows are shown.
TEST(AddDirectLink, RepeatedUrlMovesToTheFrontWithTheNewName)
{
    Receiver r;
    Q_EMIT r.window.addDirectLink(QStringLiteral("one"), QStringLiteral("http://a.test/1"));
    Q_EMIT r.window.addDirectLink(QStringLiteral("two"), QStringLiteral("http://a.test/2"));
    Q_EMIT r.window.addDirectLink(QStringLiteral("again"), QStringLiteral("http://a.test/1"));
    EXPECT_EQ(r.s().links, (std::vector<LinkRec>{{"again", "http://a.test/1"}, {"two", "http://a.test/2"}}));
    EXPECT_EQ(r.shown(), 2u);
    EXPECT_EQ(r.window.stationName(), QStringLiteral("again"));
}

TEST(AddDirectLink, LogsTheAddressWithoutItsSecrets)
{
    Receiver r;
    // An empty name is accepted. The log line must not contain the token value, while the stored
    // link and the played URL keep the full address.
    Q_EMIT r.window.addDirectLink(QString(), QStringLiteral("https://cdn.test/live.m3u8?token=abc123"));
    ASSERT_EQ(r.data.log_lines().size(), 1u);
    EXPECT_EQ(r.data.log_lines()[0].find("abc123"), std::string::npos);
    // The link itself keeps the whole address and is listed under it.
    EXPECT_EQ(r.s().links[0].url, "https://cdn.test/live.m3u8?token=abc123");
    EXPECT_EQ(r.playback->played.back(), "https://cdn.test/live.m3u8?token=abc123");
}

TEST(SearchChanged, StoresTheQueryAndMirrorsIt)
{
    Receiver r;
    // The spy counts searchTextChanged. Emitting the same query twice must notify once, since the
    // second emission changes nothing.
    QSignalSpy spy(&r.window, &ReceiverWindow::searchTextChanged);
    Q_EMIT r.window.searchChanged(QStringLiteral(" 音乐"));
    // The query is stored as typed, leading space included, and a search never writes the state
    // file.
    EXPECT_EQ(r.s().query, " 音乐");
    EXPECT_EQ(r.window.searchText(), QStringLiteral(" 音乐"));
    Q_EMIT r.window.searchChanged(QStringLiteral(" 音乐"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(r.data.state_written());
}

TEST(SelectView, SetsTheTabAndTitleAndClearsTheFilters)
{
    struct Case {
        int index;
        const char* title;
    };
    // The last two cases, 7 and -1, lie outside the four tabs and show the catalog title 电台库. Each
    // case first sets a search and an area, so that clearing them can be seen.
    for (const Case& c : {Case{0, "电台库"}, Case{1, "我的收藏"}, Case{2, "最近播放"}, Case{3, "我的直链"},
                          Case{7, "电台库"}, Case{-1, "电台库"}}) {
        Receiver r;
        Q_EMIT r.window.searchChanged(QStringLiteral("x"));
        Q_EMIT r.window.selectArea(1);
        Q_EMIT r.window.selectView(c.index);
        EXPECT_EQ(static_cast<std::uint32_t>(r.s().tab), static_cast<std::uint32_t>(c.index));
        EXPECT_EQ(r.window.listTitle(), QString::fromUtf8(c.title));
        EXPECT_TRUE(r.s().query.empty());
        EXPECT_TRUE(r.s().region.empty());
        EXPECT_TRUE(r.window.searchText().isEmpty());
        // Changing the view drops the row selection to -1, and the view is not saved.
        EXPECT_EQ(r.window.currentIndex(), -1);
        EXPECT_FALSE(r.data.state_written());
    }
}

TEST(Chips, ToggleOnAndOffAndIgnoreOtherIndices)
{
    Receiver r;
    // A genre chip toggles: chip 0 sets "news", and pressing it again clears the genre. Indices 8
    // and -1 are out of range and leave the value as it is.
    Q_EMIT r.window.selectGenre(0);
    EXPECT_EQ(r.s().genre, "news");
    Q_EMIT r.window.selectGenre(0);
    EXPECT_EQ(r.s().genre, "");
    Q_EMIT r.window.selectGenre(8);
    Q_EMIT r.window.selectGenre(-1);
    EXPECT_EQ(r.s().genre, "");

    // Area chips follow the same rule: 2 sets 上海 and 9 sets 西部. Indices 10 and -1 are ignored, and
    // pressing 9 again clears the region. No chip changes the tab or saves.
    Q_EMIT r.window.selectArea(2);
    EXPECT_EQ(r.s().region, "上海");
    Q_EMIT r.window.selectArea(9);
    EXPECT_EQ(r.s().region, "西部");
    Q_EMIT r.window.selectArea(10);
    Q_EMIT r.window.selectArea(-1);
    EXPECT_EQ(r.s().region, "西部");
    Q_EMIT r.window.selectArea(9);
    EXPECT_EQ(r.s().region, "");
    EXPECT_EQ(r.s().tab, ViewTab::Catalog);
    EXPECT_FALSE(r.data.state_written());
}

// On the favourites tab a genre chip is marked selected and named in the list summary, but it does
// not filter the rows: both favourites stay shown under a genre neither has.
TEST(Chips, MarkButDoNotNarrowTheFavourites)
{
    Receiver r;
    Q_EMIT r.window.toggleFavourite(1);  // 音乐台, tagged news in this catalog
    Q_EMIT r.window.toggleFavourite(3);
    Q_EMIT r.window.selectView(1);
    ASSERT_EQ(r.shown(), 2u);
    Q_EMIT r.window.selectGenre(1);  // a genre none of them has
    EXPECT_EQ(r.shown(), 2u);
    EXPECT_TRUE(r.window.genreChips()->rows()[1].selected);
    EXPECT_NE(r.window.listSummary().indexOf(QStringLiteral("music")), -1);
}

TEST(SelectStation, SelectsShowsRemembersSavesAndPlays)
{
    Receiver r;
    // Choosing row 2 sets the current index in both state and window, shows the name and the NET
    // band label, puts s2 at the front of the recents, saves, and plays its URL.
    Q_EMIT r.window.selectStation(2);
    EXPECT_EQ(r.current(), 2);
    EXPECT_EQ(r.window.currentIndex(), 2);
    EXPECT_EQ(r.window.stationName(), QStringLiteral("交通台"));
    EXPECT_EQ(r.window.bandLabel(), QStringLiteral("NET"));
    EXPECT_EQ(r.recents(), (std::vector<std::string>{"s2"}));
    EXPECT_TRUE(r.data.state_written());
    EXPECT_EQ(r.playback->played, (std::vector<std::string>{"http://radio.test/s2.m3u8"}));

    // Both -1 and 4, which equals the row count, are rejected. The current index, the file and the
    // playback stay as they were.
    for (int bad : {-1, 4}) {
        r.data.forget_state();
        Q_EMIT r.window.selectStation(bad);
        EXPECT_EQ(r.current(), 2);
        EXPECT_FALSE(r.data.state_written());
    }
    EXPECT_EQ(r.playback->played.size(), 1u);
}

TEST(SelectStation, WithoutAudioStillUpdatesDisplayRecentsAndFile)
{
    Receiver r;
    // With audio off, the fake plays nothing; the display, recents and file still update.
    r.playback->audio = false;
    Q_EMIT r.window.selectStation(0);
    EXPECT_EQ(r.window.stationName(), QStringLiteral("北京新闻"));
    EXPECT_EQ(r.recents(), (std::vector<std::string>{"s0"}));
    EXPECT_TRUE(r.data.state_written());
    EXPECT_TRUE(r.playback->played.empty());
    // Play-pause and the poll do nothing at all.
    Q_EMIT r.window.playPause();
    // A failure is queued on the fake, but the poll never reads the status while audio is off, so
    // status_reads stays 0 and the status stays at standby.
    r.playback->fail("HTTP 404");
    r.poll();
    EXPECT_EQ(r.playback->status_reads, 0);
    EXPECT_EQ(r.window.statusText(), QStringLiteral("待机 STANDBY"));
}

// Playing a station changes the recents, so their tab's count follows at
// once; the shown list is not rebuilt, so the selection and the station
// rows stay. Stepping through the recents does not change them, and the
// count stays with them.
TEST(SelectStation, RecentsCountFollowsWithoutRebuildingTheList)
{
    AppState base;
    base.recents = {"s3"};
    Receiver r(small_catalog(), base);
    // Reads the count shown on the recents tab, which is row 2 of the view tabs.
    const auto recents_count = [&r] { return r.window.viewTabs()->rows().at(2).countText; };
    ASSERT_EQ(recents_count(), QStringLiteral("1"));
    const StationModel* rows = r.window.stationRows();
    // These spies confirm that the station rows are neither reset nor changed while the recents
    // tab's count updates.
    QSignalSpy rows_reset(rows, &QAbstractItemModel::modelReset);
    QSignalSpy rows_changed(rows, &QAbstractItemModel::dataChanged);

    Q_EMIT r.window.selectStation(1);
    EXPECT_EQ(recents_count(), QStringLiteral("2"));
    // Stepping forward from row 1 plays row 2 and adds s2, so the recents become s2, s1, s3 and
    // the count is 3.
    Q_EMIT r.window.nextStation();
    EXPECT_EQ(recents_count(), QStringLiteral("3"));
    Q_EMIT r.window.selectStation(1);  // already a recent: moved, not added
    EXPECT_EQ(recents_count(), QStringLiteral("3"));
    EXPECT_EQ(r.current(), 1);
    EXPECT_EQ(r.window.currentIndex(), 1);
    EXPECT_EQ(r.shown(), 4u);
    EXPECT_EQ(r.window.stationRows(), rows);
    EXPECT_EQ(rows_reset.count(), 0);
    EXPECT_EQ(rows_changed.count(), 0);
    const std::vector<SidebarItem> tabs = r.window.viewTabs()->rows();
    EXPECT_TRUE(tabs.at(0).selected);
    // The catalog tab stays selected and still counts 4 rows.
    EXPECT_EQ(tabs.at(0).countText, QStringLiteral("4"));

    // On the recents tab stepping plays without reordering: nothing changes.
    Q_EMIT r.window.selectView(2);
    // Selecting the view cleared the selection, so next plays row 0. On the recents tab that does
    // not reorder the recents, and the count stays 3.
    Q_EMIT r.window.nextStation();
    EXPECT_EQ(recents_count(), QStringLiteral("3"));
    EXPECT_EQ(r.current(), 0);
}

TEST(ToggleFavourite, KeepsTheSelectionAsANumber)
{
    Receiver r;
    // Toggling a favourite keeps the current index at 1, not at a station id, and the row's
    // favourite flag follows the state.
    Q_EMIT r.window.selectStation(1);
    Q_EMIT r.window.toggleFavourite(1);
    EXPECT_TRUE(r.s().favs.contains("s1"));
    EXPECT_EQ(r.window.currentIndex(), 1);
    EXPECT_EQ(r.current(), 1);
    EXPECT_TRUE(r.window.stationRows()->rows()[1].favourite);
    Q_EMIT r.window.toggleFavourite(1);
    EXPECT_FALSE(r.s().favs.contains("s1"));
}

TEST(ToggleFavourite, UnfavouringTheLastRowOnTheFavouritesTabLeavesTheIndexPastTheEnd)
{
    Receiver r;
    // s0 and s2 become favourites, so the favourites tab shows two rows, and row 1 is s2 (交通台).
    Q_EMIT r.window.toggleFavourite(0);
    Q_EMIT r.window.toggleFavourite(2);
    Q_EMIT r.window.selectView(1);
    Q_EMIT r.window.selectStation(1);
    r.playback->played.clear();
    r.data.forget_state();
    // Unfavouring the selected last row saves and leaves one row, but the current index stays at
    // 1, one past the end, and the display is left as it was.
    Q_EMIT r.window.toggleFavourite(1);
    EXPECT_TRUE(r.data.state_written());
    EXPECT_EQ(r.shown(), 1u);
    EXPECT_EQ(r.current(), 1);
    EXPECT_EQ(r.window.currentIndex(), 1);
    EXPECT_EQ(r.window.stationName(), QStringLiteral("交通台"));  // the display is not touched

    Q_EMIT r.window.playPause();  // nothing to play at position 1
    EXPECT_TRUE(r.playback->played.empty());
    // With one row, stepping forward from index 1 wraps to row 0 and plays s0.
    Q_EMIT r.window.nextStation();
    EXPECT_EQ(r.current(), 0);
    EXPECT_EQ(r.playback->played, (std::vector<std::string>{"http://radio.test/s0.mp3"}));
}

TEST(PrevStation, FromPastTheEndStepsOntoTheLastRow)
{
    Receiver r;
    // All three become favourites, then rows 2 and 1 are removed while row 2 is selected, so the
    // current index 2 points past a one-row list. Stepping back from there lands on row 0, the
    // last row.
    for (int i : {0, 1, 2})
        Q_EMIT r.window.toggleFavourite(i);
    Q_EMIT r.window.selectView(1);
    Q_EMIT r.window.selectStation(2);
    Q_EMIT r.window.toggleFavourite(2);
    Q_EMIT r.window.toggleFavourite(1);  // two rows gone: the index is now 2 of 1
    ASSERT_EQ(r.shown(), 1u);
    ASSERT_EQ(r.current(), 2);
    Q_EMIT r.window.prevStation();
    EXPECT_EQ(r.current(), 0);
}

TEST(VolumeStep, ClampsUnmutesSavesAndSetsTheOutput)
{
    // Starting at 98 and muted: a +5 step clamps at 100, unmutes, redraws the knob for 100 and
    // saves. A further +5 stays at 100.
    AppState base;
    base.volume = 98;
    Receiver r(small_catalog(), base);
    Q_EMIT r.window.toggleMute();
    Q_EMIT r.window.volumeStep(5);
    EXPECT_EQ(r.s().volume, 100);
    EXPECT_FALSE(r.s().muted);
    EXPECT_FALSE(r.window.muted());
    EXPECT_EQ(r.window.volumeLevel(), 100);
    EXPECT_EQ(r.window.knobImage(), to_qimage(render_volume_knob(100)));
    EXPECT_TRUE(r.data.state_written());
    Q_EMIT r.window.volumeStep(5);
    EXPECT_EQ(r.s().volume, 100);
    // Twenty-five steps of -5 would go from 100 to -25, and the volume clamps at 0. The output log
    // starts with the mute's 0, then 100, and ends with 0.
    for (int i = 0; i < 25; ++i)
        Q_EMIT r.window.volumeStep(-5);
    EXPECT_EQ(r.s().volume, 0);
    EXPECT_EQ(r.playback->volumes.front(), 0);  // the mute
    EXPECT_EQ(r.playback->volumes[1], 100);
    EXPECT_EQ(r.playback->volumes.back(), 0);
}

TEST(ToggleMute, ShowsZeroKeepsTheVolumeAndSavesNothing)
{
    Receiver r;
    QSignalSpy knob(&r.window, &ReceiverWindow::knobImageChanged);
    // Muting shows level 0 and a knob drawn for 0, but keeps the stored volume at its default of
    // 70. Unmuting restores 70.
    Q_EMIT r.window.toggleMute();
    EXPECT_TRUE(r.s().muted);
    EXPECT_TRUE(r.window.muted());
    EXPECT_EQ(r.window.volumeLevel(), 0);
    EXPECT_EQ(r.s().volume, 70);
    EXPECT_EQ(r.window.knobImage(), to_qimage(render_volume_knob(0)));
    Q_EMIT r.window.toggleMute();
    EXPECT_FALSE(r.window.muted());
    EXPECT_EQ(r.window.volumeLevel(), 70);
    EXPECT_EQ(r.window.knobImage(), to_qimage(render_volume_knob(70)));
    // Each toggle emits one knobImageChanged and sends one volume to the output, 0 then 70, and
    // neither toggle writes the state.
    EXPECT_EQ(knob.count(), 2);
    EXPECT_EQ(r.playback->volumes, (std::vector<int>{0, 70}));
    EXPECT_FALSE(r.data.state_written());
}

TEST(PlayPause, PlaysTheFirstRowWhenNoneIsCurrent)
{
    Receiver r;
    // With no row current, the press plays row 0 and shows its name. Unlike choosing a row, it
    // adds no recent and does not save.
    Q_EMIT r.window.playPause();
    EXPECT_EQ(r.current(), 0);
    EXPECT_EQ(r.window.currentIndex(), 0);
    EXPECT_EQ(r.window.stationName(), QStringLiteral("北京新闻"));
    EXPECT_EQ(r.playback->played, (std::vector<std::string>{"http://radio.test/s0.mp3"}));
    EXPECT_TRUE(r.recents().empty());
    EXPECT_FALSE(r.data.state_written());
    // Before the poll has seen the request, a second press stops it.
    Q_EMIT r.window.playPause();
    EXPECT_EQ(r.playback->played.size(), 1u);
    EXPECT_EQ(r.playback->stops, 1);
}

// A press decides from what was last asked, not from the indicators the
// status poll last set (up to one poll period old): a station asked for and
// not stopped is stopped, unless the poll has seen it end or fail since.
TEST(PlayPause, DecidesFromWhatWasLastAsked)
{
    // What a press is expected to do in each case: stop the playback or start it.
    enum class Press { Stops, Plays };
    struct Case {
        const char* what;
        std::function<void(Receiver&)> before;
        Press press;
    };
    const auto select = [](Receiver& r, int i) { Q_EMIT r.window.selectStation(i); };
    const Case cases[] = {
        {"right after choosing a station", [&](Receiver& r) { select(r, 1); }, Press::Stops},
        {"right after a press that played", [](Receiver& r) { Q_EMIT r.window.playPause(); }, Press::Stops},
        {"tuning, as polled",
         [&](Receiver& r) {
             select(r, 1);
             r.poll();
         },
         Press::Stops},
        {"on air, as polled",
         [&](Receiver& r) {
             select(r, 1);
             r.playback->sound();
             r.poll();
         },
         Press::Stops},
        {"on air, then another station chosen",
         [&](Receiver& r) {
             select(r, 1);
             r.playback->sound();
             r.poll();
             select(r, 2);
         },
         Press::Stops},
        {"failed before any poll saw it",
         [&](Receiver& r) {
             select(r, 1);
             r.playback->fail("网络错误：Connection refused");
         },
         Press::Stops},
        {"a station the poll has just skipped to",
         [&](Receiver& r) {
             // With skip on by default, a failure seen by the poll moves to the next row and plays
             // it. A press then stops that new station.
             select(r, 1);
             r.playback->fail("网络错误：Connection refused");
             r.poll();
             ASSERT_EQ(r.current(), 2);
         },
         Press::Stops},
        {"shown as no signal",
         [&](Receiver& r) {
             // Skip is turned off, so a failure is shown as no signal instead of being skipped,
             // and the next press plays again.
             Q_EMIT r.window.settingToggled(QStringLiteral("skip"), false);
             select(r, 1);
             r.playback->fail("HTTP 404");
             r.poll();
             ASSERT_EQ(r.window.statusText(), QStringLiteral("无信号 NO SIGNAL"));
         },
         Press::Plays},
        {"a stream that ended",
         [&](Receiver& r) {
             select(r, 1);
             r.playback->sound();
             r.poll();
             r.playback->end();
             r.poll();
         },
         Press::Plays},
        {"stopped",
         [&](Receiver& r) {
             select(r, 1);
             Q_EMIT r.window.playPause();
         },
         Press::Plays},
        {"stopped, with the polls since",
         [&](Receiver& r) {
             select(r, 1);
             r.poll();
             Q_EMIT r.window.playPause();
             r.poll();
         },
         Press::Plays},
    };
    // Each case starts from a fresh Receiver. Play and stop counts are taken after the case's
    // setup, so only the press itself is measured.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Receiver r;
        c.before(r);
        const std::size_t played = r.playback->played.size();
        const int stops = r.playback->stops;
        Q_EMIT r.window.playPause();
        // A stopping press records exactly one stop and no play, clears both indicators, and shows
        // standby. A playing press adds one play and no stop.
        if (c.press == Press::Stops) {
            EXPECT_EQ(r.playback->stops, stops + 1);
            EXPECT_EQ(r.playback->played.size(), played);
            EXPECT_FALSE(r.window.playing());
            EXPECT_FALSE(r.window.connecting());
            EXPECT_EQ(r.window.statusText(), QStringLiteral("待机 STANDBY"));
        } else {
            EXPECT_EQ(r.playback->stops, stops);
            EXPECT_EQ(r.playback->played.size(), played + 1);
        }
    }
}

TEST(PlayPause, StopsWhileTuningOrOnAir)
{
    Receiver r;
    Q_EMIT r.window.selectStation(1);
    // The fake has not started sound, so the poll shows the tuning state.
    r.poll();
    EXPECT_TRUE(r.window.connecting());
    EXPECT_EQ(r.window.statusText(), QStringLiteral("调谐 TUNING"));
    Q_EMIT r.window.playPause();
    EXPECT_EQ(r.playback->stops, 1);
    EXPECT_FALSE(r.window.connecting());
    EXPECT_FALSE(r.window.playing());
    EXPECT_EQ(r.window.statusText(), QStringLiteral("待机 STANDBY"));
    // Stopped: the next press plays the current station again, without
    // refreshing the display or the recents.
    r.window.setStationName(QStringLiteral("marker"));
    Q_EMIT r.window.playPause();
    EXPECT_EQ(r.playback->played.back(), "http://radio.test/s1.aac");
    EXPECT_EQ(r.window.stationName(), QStringLiteral("marker"));
    EXPECT_EQ(r.recents(), (std::vector<std::string>{"s1"}));
}

TEST(PlayPause, EmptyListPlaysNothing)
{
    // With an empty catalog, play, next and previous find no row, so nothing plays and the current
    // index stays -1.
    Receiver r(std::vector<Raw>{});
    Q_EMIT r.window.playPause();
    Q_EMIT r.window.nextStation();
    Q_EMIT r.window.prevStation();
    EXPECT_TRUE(r.playback->played.empty());
    EXPECT_EQ(r.current(), -1);
}

TEST(StepStation, WrapsAroundInBothDirections)
{
    Receiver r;
    struct Step {
        bool next;
        int expected;
    };
    // From no selection: next gives 0, prev the last.
    Q_EMIT r.window.nextStation();
    EXPECT_EQ(r.current(), 0);
    for (Step s : {Step{true, 1}, Step{true, 2}, Step{true, 3}, Step{true, 0}, Step{false, 3},
                   Step{false, 2}}) {
        if (s.next)
            Q_EMIT r.window.nextStation();
        else
            Q_EMIT r.window.prevStation();
        EXPECT_EQ(r.current(), s.expected);
    }
    EXPECT_EQ(r.recents().front(), "s2");
    EXPECT_EQ(r.playback->played.size(), 7u);
    // Selecting the view clears the selection, and previous from none goes to the last row, 3.
    Q_EMIT r.window.selectView(0);
    Q_EMIT r.window.prevStation();
    EXPECT_EQ(r.current(), 3);
}

TEST(StepStation, ShuffleNeverRepeatsTheCurrentStation)
{
    AppState base;
    base.shuffle = true;
    // With two stations and shuffle on, every step goes to the other one. Over each loop the
    // current index alternates 1, 0, 1, then 0, 1, 0.
    Receiver two({station("a", "A", "http://a/"), station("b", "B", "http://b/")}, base);
    Q_EMIT two.window.selectStation(0);
    for (int i = 0; i < 4; ++i) {
        Q_EMIT two.window.nextStation();
        EXPECT_EQ(two.current(), i % 2 == 0 ? 1 : 0);
        Q_EMIT two.window.prevStation();
        EXPECT_EQ(two.current(), i % 2 == 0 ? 0 : 1);
        Q_EMIT two.window.nextStation();
    }

    // A single station under shuffle stays at 0 rather than failing to find another row.
    Receiver one({station("a", "A", "http://a/")}, base);
    Q_EMIT one.window.nextStation();
    Q_EMIT one.window.nextStation();
    EXPECT_EQ(one.current(), 0);
    base.shuffle = false;
    // Without shuffle, next on a one-station list wraps onto the same station and plays it again,
    // which is two plays in all.
    Receiver plain({station("a", "A", "http://a/")}, base);
    Q_EMIT plain.window.selectStation(0);
    Q_EMIT plain.window.nextStation();
    EXPECT_EQ(plain.current(), 0);
    EXPECT_EQ(plain.playback->played.size(), 2u);
}

TEST(StepStation, OnTheRecentsTabNeitherReordersNorSaves)
{
    AppState base;
    // On the recents tab the rows follow the recents order s3, s1, s0. Next, next, previous plays
    // s3, s1, s3 and ends at row 0, leaving the order and the file untouched.
    base.recents = {"s3", "s1", "s0"};
    Receiver r(small_catalog(), base);
    Q_EMIT r.window.selectView(2);
    ASSERT_EQ(r.shown(), 3u);
    Q_EMIT r.window.nextStation();
    Q_EMIT r.window.nextStation();
    Q_EMIT r.window.prevStation();
    EXPECT_EQ(r.current(), 0);
    EXPECT_EQ(r.recents(), (std::vector<std::string>{"s3", "s1", "s0"}));
    EXPECT_FALSE(r.data.state_written());
    EXPECT_EQ(r.playback->played,
              (std::vector<std::string>{"http://radio.test/s3.mp3", "http://radio.test/s1.aac",
                                        "http://radio.test/s3.mp3"}));
    // A row selection there does reorder.
    Q_EMIT r.window.selectStation(2);
    EXPECT_EQ(r.recents(), (std::vector<std::string>{"s0", "s3", "s1"}));
    EXPECT_TRUE(r.data.state_written());
}

TEST(SettingToggled, SetsStateAndWindowLogsAndSaves)
{
    struct Case {
        const char* key;
        bool value;
        // Member pointers let one loop check each setting through its window getter and its
        // AppState field.
        bool (ReceiverWindow::*shown)() const;
        bool AppState::*field;
    };
    for (const Case& c : {Case{"skip", false, &ReceiverWindow::settingSkip, &AppState::skip},
                          Case{"resume", false, &ReceiverWindow::settingResume, &AppState::resume},
                          Case{"shuffle", true, &ReceiverWindow::settingShuffle, &AppState::shuffle},
                          Case{"autoplay", true, &ReceiverWindow::settingAutoplay, &AppState::autoplay},
                          Case{"autostart", true, &ReceiverWindow::settingAutostart, &AppState::autostart}}) {
        Receiver r;
        // Every window setting is first set to the opposite of the case's value, so a toggle that
        // fails to reach the window shows up.
        r.window.setSettingSkip(!c.value);
        r.window.setSettingResume(!c.value);
        r.window.setSettingShuffle(!c.value);
        r.window.setSettingAutoplay(!c.value);
        r.window.setSettingAutostart(!c.value);
        Q_EMIT r.window.settingToggled(QString::fromUtf8(c.key), c.value);
        EXPECT_EQ((r.window.*c.shown)(), c.value) << c.key;
        EXPECT_EQ(r.s().*c.field, c.value) << c.key;
        EXPECT_TRUE(r.data.state_written());
        // The log line reads "设置 ", then the key, " = ", and then true or false.
        EXPECT_EQ(r.data.log_lines().back(), std::string("设置 ") + c.key + " = " + (c.value ? "true" : "false"));
    }
    Receiver r;
    // Keys match case-sensitively, so "Skip" is ignored, and so is the unknown "volume". The skip
    // setting keeps its default of true, and nothing is saved or logged.
    Q_EMIT r.window.settingToggled(QStringLiteral("Skip"), false);
    Q_EMIT r.window.settingToggled(QStringLiteral("volume"), false);
    EXPECT_TRUE(r.s().skip);
    EXPECT_FALSE(r.data.state_written());
    EXPECT_TRUE(r.data.log_lines().empty());
}

TEST(SettingToggled, KeepsTheStartWithWindowsValueInLine)
{
    AppState off;
    off.autostart = false;
    off.autoplay = false;
    Receiver r(small_catalog(), off);
    const std::string plain = "\"/opt/korvane/korvane\"";
    // While start with Windows is off, toggling autoplay writes nothing to the store.
    Q_EMIT r.window.settingToggled(QStringLiteral("autoplay"), true);
    EXPECT_EQ(r.autostart->writes, 0);  // start with Windows is off: left alone
    // Turning start with Windows on writes the quoted path, followed by " --autoplay" because
    // autoplay is on. Turning autoplay off rewrites the plain quoted path, and resume writes
    // nothing: two writes in all.
    Q_EMIT r.window.settingToggled(QStringLiteral("autostart"), true);
    EXPECT_EQ(r.autostart->value, plain + " --autoplay");
    Q_EMIT r.window.settingToggled(QStringLiteral("autoplay"), false);
    EXPECT_EQ(r.autostart->value, plain);
    Q_EMIT r.window.settingToggled(QStringLiteral("resume"), false);
    EXPECT_EQ(r.autostart->writes, 2);
    // Turning start with Windows off removes the value, so it reads as nullopt. Each write and the
    // removal are logged once.
    Q_EMIT r.window.settingToggled(QStringLiteral("autostart"), false);
    EXPECT_EQ(r.autostart->value, std::nullopt);
    const auto lines = r.data.log_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "开机自启写入 true " + plain + " --autoplay"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "开机自启移除 true"), 1);
}

TEST(Handlers, DoNothingOnceTheWindowIsGone)
{
    DataFolder data;
    auto playback = std::make_shared<FakePlayback>();
    AppState initial;
    initial.stations = small_catalog();
    StateHandle state(initial);
    // The window is on the heap so the test can destroy it while the state and the playback live
    // on.
    auto window = std::make_unique<ReceiverWindow>();
    install_handlers(*window, HandlerContext{state, playback, std::make_shared<FakeAutostartStore>(), ""});
    // A use count above 1 shows that the installed handlers hold a reference to the playback.
    EXPECT_GT(playback.use_count(), 1);
    window.reset();
    // The handlers went with the window, and their references with them.
    EXPECT_EQ(playback.use_count(), 1);
    EXPECT_FALSE(state.in_use());
}

namespace {

// A front end that invokes a window callback at once from any change
// notification: every property's change signal and every change of the four
// models. It echoes only while it has budget left.
class Echo : public QObject {
    Q_OBJECT
public:
    // Looks up its own changed() slot through the meta-object. It then connects every property
    // notify signal from propertyOffset onward, so only properties declared by ReceiverWindow's
    // own class are included. It also connects the reset, insert, remove and data-change signals
    // of the four models.
    Echo(ReceiverWindow& window, std::function<void()> callback) : callback_(std::move(callback))
    {
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("changed()"));
        const QMetaObject* meta = window.metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            if (meta->property(i).hasNotifySignal())
                connect(&window, meta->property(i).notifySignal(), this, slot);
        }
        for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{
                 window.viewTabs(), window.genreChips(), window.areaChips(), window.stationRows()}) {
            connect(model, &QAbstractItemModel::dataChanged, this, &Echo::changed);
            connect(model, &QAbstractItemModel::rowsInserted, this, &Echo::changed);
            connect(model, &QAbstractItemModel::rowsRemoved, this, &Echo::changed);
            connect(model, &QAbstractItemModel::modelReset, this, &Echo::changed);
        }
    }

    // Caps how many times changed() may invoke the callback. The callback changes the window
    // itself and so notifies again; without the cap, the echo would never end.
    int budget = 0;
    // Counts the callbacks actually made, so a test can prove at least one notification arrived.
    int echoed = 0;

public Q_SLOTS:
    void changed()
    {
        // At zero budget the notification is ignored, which ends the chain of re-entry.
        if (budget == 0)
            return;
        --budget;
        ++echoed;
        callback_();
    }

private:
    std::function<void()> callback_;
};

}  // namespace

// Whatever a front end does on a change, even invoking a callback that takes
// the state, comes after the handler that made the change has given the state
// back: no order of handlers ends the program.
TEST(Handlers, ACallbackInvokedFromAChangeNotificationRunsAfterTheHandler)
{
    struct Case {
        const char* what;
        std::function<void(Receiver&)> run;
    };
    // One case for each handler, plus the poll's skip after a failure, which changes the window
    // from the poll rather than from a signal.
    const Case cases[] = {
        {"add-direct-link", [](Receiver& r) { Q_EMIT r.window.addDirectLink(QStringLiteral("台"), QStringLiteral("http://radio.test/l.mp3")); }},
        {"search-changed", [](Receiver& r) { Q_EMIT r.window.searchChanged(QStringLiteral("台")); }},
        {"setting-toggled", [](Receiver& r) { Q_EMIT r.window.settingToggled(QStringLiteral("shuffle"), true); }},
        {"select-view", [](Receiver& r) { Q_EMIT r.window.selectView(2); }},
        {"select-genre", [](Receiver& r) { Q_EMIT r.window.selectGenre(0); }},
        {"select-area", [](Receiver& r) { Q_EMIT r.window.selectArea(0); }},
        {"select-station", [](Receiver& r) { Q_EMIT r.window.selectStation(1); }},
        {"toggle-favourite", [](Receiver& r) { Q_EMIT r.window.toggleFavourite(0); }},
        {"volume-step", [](Receiver& r) { Q_EMIT r.window.volumeStep(-5); }},
        {"toggle-mute", [](Receiver& r) { Q_EMIT r.window.toggleMute(); }},
        {"play-pause", [](Receiver& r) { Q_EMIT r.window.playPause(); }},
        {"next-station", [](Receiver& r) { Q_EMIT r.window.nextStation(); }},
        {"prev-station", [](Receiver& r) { Q_EMIT r.window.prevStation(); }},
        {"the status poll's skip", [](Receiver& r) {
             r.playback->fail("HTTP 404");
             r.poll();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Receiver r;
        // The callback toggles favourite 0, a handler that takes the state. It is allowed to run
        // three times before the echo stops.
        Echo echo(r.window, [&r] { Q_EMIT r.window.toggleFavourite(0); });
        echo.budget = 3;
        c.run(r);
        EXPECT_GT(echo.echoed, 0);
        // After the chain of echoes, the state must not be held by anyone.
        EXPECT_FALSE(r.state.in_use());
    }
}

#include "handlers_test.moc"
