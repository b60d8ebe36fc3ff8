/*
 * Tests rebuild_station_list, which turns an AppState into the window's station rows, view tabs,
 * genre chips, area chips, count text and list summary, and writes the filtered stations back into
 * state.view. A six-station fixture covers one case each for province, badge and tag text. A
 * parameterised suite runs query, genre, region and tab combinations against fixed favourites,
 * recents and links. Every fixture attaches fatal QAbstractItemModelTesters to the row and tab
 * models, so a model-contract breach during a rebuild aborts the test. The last test checks the
 * rows over the built-in catalog against reference_rows, which recomputes each row from the
 * classification functions alone.
 */
#include "core/app_state.h"
#include "core/data/builtin_catalog.h"
#include "core/data/classification.h"
#include "core/receiver_window.h"
#include "core/station_list.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using korvane::AppState;
using korvane::LinkRec;
using korvane::Raw;
using korvane::ReceiverWindow;
using korvane::SidebarItem;
using korvane::StationItem;
using korvane::ViewTab;

namespace {

// Builds a catalog entry whose url and resolved url both come from the id, so each fixture station
// gets its own url. Every argument left out stays empty, zero or false, which the badge and tag
// tests rely on to reach their fallback texts.
Raw make(std::string id, std::string name, std::string state = {}, std::vector<std::string> tags = {},
         std::string codec = {}, std::uint32_t bitrate = 0, bool hls = false)
{
    Raw r;
    r.id = std::move(id);
    r.name = std::move(name);
    r.url = "http://example.invalid/" + r.id;
    r.urlResolved = r.url;
    r.tags = std::move(tags);
    r.state = std::move(state);
    r.codec = std::move(codec);
    r.bitrate = bitrate;
    r.hls = hls;
    return r;
}

// A small catalog with one station per interesting case.
std::vector<Raw> fixture()
{
    // The order here is the catalog order that every expected id list and every row index below
    // depends on. bj has a bitrate and three tags, sh an upper-case tag, gd an HLS stream with its
    // province only in the name, cctv a nationwide name, none no tags or codec, and rock a 64k
    // bitrate with a state that places it in 华南 alongside gd.
    return {
        make("bj", "北京新闻广播", "Beijing", {"news", "talk", "culture"}, "MP3", 128),
        make("sh", "Shanghai Music", "Shanghai", {"Music"}, "mp3"),
        make("gd", "珠江经济台", "", {"economics"}, "", 0, true),
        make("cctv", "CCTV-1 伴音", "", {"tv", "News"}, "aac+"),
        make("none", "Plain Radio", "", {}, ""),
        make("rock", "Rock FM", "Kwangtung", {"Rock", "news"}, "", 64),
    };
}

// Reads state.view, the list the rebuild writes back, so a filter result can be checked apart from
// the row model.
std::vector<std::string> ids(const AppState& s)
{
    std::vector<std::string> out;
    for (const Raw& r : s.view)
        out.push_back(r.id);
    return out;
}

// Collects only the labels, so a chip list's order can be compared without its counts or
// selection.
std::vector<QString> labels(const std::vector<SidebarItem>& rows)
{
    std::vector<QString> out;
    for (const auto& r : rows)
        out.push_back(r.label);
    return out;
}

// Members are built in declaration order: the window comes first, so both model testers receive
// live model pointers. The state starts from the fixture with empty saved lists, so favourites,
// recents and links are empty until a test fills them.
class StationList : public ::testing::Test {
protected:
    // Each test changes state and then calls this. Nothing refreshes the window on its own.
    void rebuild() { korvane::rebuild_station_list(window, state); }
    const std::vector<StationItem>& rows() { return window.stationRows()->rows(); }

    ReceiverWindow window;
    QAbstractItemModelTester rowsTester{window.stationRows(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester tabsTester{window.viewTabs(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    AppState state = korvane::build_app_state(fixture(), {}, 70, {});
};

}  // namespace

// On the default tab with no query or chips the view equals the whole catalog, in catalog order.
TEST_F(StationList, AllStationsViewShowsTheCatalogWithItsRowTexts)
{
    rebuild();
    EXPECT_EQ(ids(state), (std::vector<std::string>{"bj", "sh", "gd", "cctv", "none", "rock"}));
    EXPECT_EQ(state.view, state.stations);
    ASSERT_EQ(rows().size(), 6u);

    // Province comes from the Beijing state, the number is the one-based position padded to two
    // digits, and the badge is the bitrate. The tag text joins only the first two tags,
    // translated, so culture is dropped.
    const StationItem bj{QStringLiteral("北京"), QStringLiteral("01"), QStringLiteral("128k"),
                         QStringLiteral("北京新闻广播"), QStringLiteral("新闻 / 谈话"), false, false};
    EXPECT_EQ(rows()[0], bj);
    EXPECT_EQ(rows()[1].badge, QStringLiteral("MP3")) << "codec upper-cased";
    EXPECT_EQ(rows()[1].tagText, QStringLiteral("音乐")) << "one tag, upper case in the catalog";
    EXPECT_EQ(rows()[1].province, QStringLiteral("上海"));
    EXPECT_EQ(rows()[2].badge, QStringLiteral("HLS"));
    EXPECT_TRUE(rows()[2].hls);
    EXPECT_EQ(rows()[2].province, QStringLiteral("广东")) << "珠江 in the name";
    EXPECT_EQ(rows()[3].badge, QStringLiteral("AAC+"));
    EXPECT_EQ(rows()[3].province, QStringLiteral("全国"));
    EXPECT_EQ(rows()[3].tagText, QStringLiteral("电视伴音 / 新闻"));
    // With no HLS, bitrate or codec the badge falls back to NET.
    EXPECT_EQ(rows()[4].badge, QStringLiteral("NET"));
    // A station with no tags shows the default tag text.
    EXPECT_EQ(rows()[4].tagText, QStringLiteral("中国电台"));
    EXPECT_EQ(rows()[5].badge, QStringLiteral("64k"));
    // A tag with no translation is shown as the catalog gives it, while the second tag is still
    // translated.
    EXPECT_EQ(rows()[5].tagText, QStringLiteral("Rock / 新闻"));
    EXPECT_EQ(rows()[5].number, QStringLiteral("06"));

    EXPECT_EQ(window.stationCountText(), QStringLiteral("6 个电台"));
    // With no region or genre set, the summary ends with the all-China text after the count.
    EXPECT_EQ(window.listSummary(), QStringLiteral("6 个电台 · 全部为中国"));
}

// Badge precedence, case by case: a alone has a codec and shows it upper-cased. b has nothing and
// gets NET. c's 128 bitrate beats its OGG codec. d's HLS flag beats both its 320 bitrate and its
// codec.
TEST_F(StationList, BadgePrefersHlsThenBitRateThenCodec)
{
    state = korvane::build_app_state(
        {make("a", "a", "", {}, "mp3", 0, false), make("b", "b", "", {}, "", 0, false),
         make("c", "c", "", {}, "OGG", 128, false), make("d", "d", "", {}, "MP3", 320, true)},
        {}, 70, {});
    rebuild();
    ASSERT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[0].badge, QStringLiteral("MP3"));
    EXPECT_EQ(rows()[1].badge, QStringLiteral("NET"));
    EXPECT_EQ(rows()[2].badge, QStringLiteral("128k"));
    EXPECT_EQ(rows()[3].badge, QStringLiteral("HLS"));
}

// Tab counts are the lengths of the stored lists, not of what resolves: favs counts "gone" and the
// link id, so it shows 3.
TEST_F(StationList, SidebarRowsCountTheStoredListsAndTheWholeCatalog)
{
    state.favs = {"bj", "link:http://x", "gone"};
    state.recents = {"gone", "sh"};
    state.links = {{"L", "http://x"}};
    state.tab = ViewTab::Recents;
    state.genre = "news";
    state.region = "华北";
    rebuild();

    const auto& tabs = window.viewTabs()->rows();
    ASSERT_EQ(tabs.size(), 4u);
    // SidebarItem fields here are count text, label, numeric count and selected flag.
    EXPECT_EQ(tabs[0], (SidebarItem{QStringLiteral("6"), QStringLiteral("中国电台"), 6, false}));
    EXPECT_EQ(tabs[1], (SidebarItem{QStringLiteral("3"), QStringLiteral("我的收藏"), 3, false}));
    EXPECT_EQ(tabs[2], (SidebarItem{QStringLiteral("2"), QStringLiteral("最近播放"), 2, true}));
    EXPECT_EQ(tabs[3], (SidebarItem{QStringLiteral("1"), QStringLiteral("我的直链"), 1, false}));

    // The genre chips are a fixed list of eight with no counts. Genre "news" selects the first
    // chip.
    const auto& genres = window.genreChips()->rows();
    ASSERT_EQ(genres.size(), 8u);
    EXPECT_EQ(labels(genres), (std::vector<QString>{QStringLiteral("新闻"), QStringLiteral("音乐"),
                                                    QStringLiteral("老歌"), QStringLiteral("经济"),
                                                    QStringLiteral("电视"), QStringLiteral("古典"),
                                                    QStringLiteral("故事"), QStringLiteral("相声")}));
    for (std::size_t i = 0; i < genres.size(); ++i) {
        EXPECT_EQ(genres[i].countText, QString());
        EXPECT_EQ(genres[i].count, 0);
        EXPECT_EQ(genres[i].selected, i == 0);
    }

    // Area counts are over the whole catalog, whatever the view shows.
    const auto& areas = window.areaChips()->rows();
    ASSERT_EQ(areas.size(), 10u);
    const std::vector<int> counts = {1, 1, 1, 2, 0, 0, 0, 0, 1, 0};
    for (std::size_t i = 0; i < areas.size(); ++i) {
        EXPECT_EQ(areas[i].label, QString::fromUtf8(korvane::kRegions[i].data(), korvane::kRegions[i].size()));
        EXPECT_EQ(areas[i].count, counts[i]) << i;
        EXPECT_EQ(areas[i].countText, QString::number(counts[i]));
        EXPECT_EQ(areas[i].selected, i == 8);
    }
}

// tab is a raw number cast to ViewTab, so cases can reach values past the last tab. summary is the
// UTF-8 text listSummary must equal.
struct FilterCase {
    const char* what;
    std::uint32_t tab;
    std::string query;
    std::string genre;
    std::string region;
    std::vector<std::string> expected;
    const char* summary;
};

// Reuses the StationList fixture, so each case starts from the six-station state with its model
// testers attached.
class StationListFilter : public StationList, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(StationListFilter, NarrowsAsTheViewAsks)
{
    const auto& c = GetParam();
    // favs lists rock before bj and includes a link id, which lets the cases show both catalog
    // ordering and link exclusion.
    state.favs = {"rock", "bj", "link:http://l1"};
    // recents mixes a catalog id, a link id, an id absent from the catalog and another catalog id,
    // in that stored order.
    state.recents = {"cctv", "link:http://l1", "gone", "bj"};
    // The second link has an empty name and an upper-case .M3U8 url, which still counts as HLS.
    state.links = {{"北京直链", "http://l1"}, {"", "http://l2/live.M3U8"}};
    state.tab = static_cast<ViewTab>(c.tab);
    state.query = c.query;
    state.genre = c.genre;
    state.region = c.region;
    rebuild();
    EXPECT_EQ(ids(state), c.expected) << c.what;
    EXPECT_EQ(window.listSummary(), QString::fromUtf8(c.summary)) << c.what;
    EXPECT_EQ(rows().size(), c.expected.size());
    EXPECT_EQ(window.stationCountText(), QString::number(c.expected.size()) + QStringLiteral(" 个电台"));
}

// For example, region 华南 alone keeps gd and rock, but adding genre news leaves only rock because
// gd has no news tag. The summary lists region before genre. Favourites come out in catalog order
// (bj, rock) without the link, recents in stored order with the link resolved and "gone" skipped,
// and tab 7 shows the whole catalog despite its chips.
INSTANTIATE_TEST_SUITE_P(
    Cases, StationListFilter,
    ::testing::Values(
        FilterCase{"single space keeps all", 0, " ", "", "", {"bj", "sh", "gd", "cctv", "none", "rock"},
                   "6 个电台 · 全部为中国"},
        FilterCase{"upper-case query matches lower-case name", 0, "PLAIN", "", "", {"none"},
                   "1 个电台 · 全部为中国"},
        FilterCase{"query finds the province part", 0, "北京", "", "", {"bj"}, "1 个电台 · 全部为中国"},
        FilterCase{"query finds a lower-cased state", 0, "kwangtung", "", "", {"rock"},
                   "1 个电台 · 全部为中国"},
        FilterCase{"query finds tags joined by spaces", 0, "talk culture", "", "", {"bj"},
                   "1 个电台 · 全部为中国"},
        FilterCase{"query across name and state", 0, "广播 beijing", "", "", {"bj"}, "1 个电台 · 全部为中国"},
        FilterCase{"query is not trimmed", 0, " 北京新闻", "", "", {}, "0 个电台 · 全部为中国"},
        FilterCase{"genre ignores ASCII case", 0, "", "news", "", {"bj", "cctv", "rock"},
                   "3 个电台 · news"},
        FilterCase{"region alone", 0, "", "", "华南", {"gd", "rock"}, "2 个电台 · 华南"},
        FilterCase{"genre and region", 0, "", "news", "华南", {"rock"}, "1 个电台 · 华南 · news"},
        FilterCase{"nationwide by name keyword", 0, "", "", "全国", {"cctv"}, "1 个电台 · 全国"},
        FilterCase{"unknown region keeps all", 0, "", "", "火星", {"bj", "sh", "gd", "cctv", "none", "rock"},
                   "6 个电台 · 火星"},
        FilterCase{"favourites in catalog order without links", 1, "", "", "", {"bj", "rock"},
                   "2 个电台 · 全部为中国"},
        FilterCase{"favourites ignore chips", 1, "", "tv", "上海", {"bj", "rock"}, "2 个电台 · 上海 · tv"},
        FilterCase{"favourites take the query", 1, "rock", "", "", {"rock"}, "1 个电台 · 全部为中国"},
        FilterCase{"recents resolve in order and skip the unknown", 2, "", "", "",
                   {"cctv", "link:http://l1", "bj"}, "3 个电台 · 全部为中国"},
        FilterCase{"recents ignore chips", 2, "", "music", "", {"cctv", "link:http://l1", "bj"},
                   "3 个电台 · music"},
        FilterCase{"links in order", 3, "", "", "", {"link:http://l1", "link:http://l2/live.M3U8"},
                   "2 个电台 · 全部为中国"},
        FilterCase{"a link's province comes from its name", 3, "北京", "", "", {"link:http://l1"},
                   "1 个电台 · 全部为中国"},
        FilterCase{"links are found by their tag", 3, "直链", "", "华北",
                   {"link:http://l1", "link:http://l2/live.M3U8"}, "2 个电台 · 华北"},
        FilterCase{"tab out of range lists the catalog unfiltered", 7, "", "news", "华南",
                   {"bj", "sh", "gd", "cctv", "none", "rock"}, "6 个电台 · 华南 · news"},
        FilterCase{"empty view", 0, "nothing matches this", "", "", {}, "0 个电台 · 全部为中国"}));

// A sidebar model changes only the rows that differ: a search leaves all
// three as they are, a genre chip changes the chips alone.
TEST_F(StationList, SidebarModelsChangeOnlyWhenTheirRowsDiffer)
{
    // The first rebuild fills the models, so the spies count only the changes made by the later
    // rebuilds.
    rebuild();
    QSignalSpy tabs(window.viewTabs(), &QAbstractItemModel::dataChanged);
    QSignalSpy genres(window.genreChips(), &QAbstractItemModel::dataChanged);
    QSignalSpy areas(window.areaChips(), &QAbstractItemModel::dataChanged);
    const auto told = [&] { return std::vector<qsizetype>{tabs.count(), genres.count(), areas.count()}; };
    // A search changes only the station rows, so none of the three sidebar models signals.
    state.query = "北京";
    rebuild();
    EXPECT_EQ(told(), (std::vector<qsizetype>{0, 0, 0}));
    // Changing the genre updates the chip selection: one dataChanged on the genre chips alone.
    state.genre = "news";
    rebuild();
    EXPECT_EQ(told(), (std::vector<qsizetype>{0, 1, 0}));
    EXPECT_TRUE(window.genreChips()->rows()[0].selected);
    // Both the favourites count and the selected tab change, and the tab model reports them with a
    // single dataChanged. The genre chips stay at one, since the genre is unchanged.
    state.favs = {"bj"};
    state.tab = ViewTab::Favourites;
    rebuild();
    EXPECT_EQ(told(), (std::vector<qsizetype>{1, 1, 0}));
    EXPECT_EQ(window.viewTabs()->rows()[1].count, 1);
    EXPECT_TRUE(window.viewTabs()->rows()[1].selected);
}

// A tab value past the last tab leaves every tab row unselected.
TEST_F(StationList, TabOutOfRangeSelectsNoTabRow)
{
    state.tab = static_cast<ViewTab>(9);
    rebuild();
    for (const auto& tab : window.viewTabs()->rows())
        EXPECT_FALSE(tab.selected);
}

// On the catalog tab only sh is a favourite. The link id in favs matches no catalog row.
TEST_F(StationList, RowsMarkFavouritesAndLinkRowsShowTheirUrlWhenNameless)
{
    state.favs = {"sh", "link:http://l2/live.M3U8"};
    rebuild();
    EXPECT_FALSE(rows()[0].favourite);
    EXPECT_TRUE(rows()[1].favourite);

    // The name is blank after trimming, so the row shows the trimmed url. Its id becomes "link:"
    // plus the trimmed url, which is already in favs, hence favourite is true. The province is 全国
    // and the badge HLS comes from the .M3U8 ending.
    state.links = {{"  ", "  http://l2/live.M3U8 "}};
    state.tab = ViewTab::Links;
    rebuild();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0], (StationItem{QStringLiteral("全国"), QStringLiteral("01"), QStringLiteral("HLS"),
                                      QStringLiteral("http://l2/live.M3U8"), QStringLiteral("直链"), true, true}));
}

// A rebuild resets both the state's current_index and the window's current index to -1, even when
// the rows come out identical.
TEST_F(StationList, EveryRebuildClearsTheSelection)
{
    rebuild();
    state.current_index = 2;
    window.setCurrentIndex(2);
    const auto before = rows();
    rebuild();
    EXPECT_EQ(state.current_index, -1);
    EXPECT_EQ(window.currentIndex(), -1);
    EXPECT_EQ(rows(), before);
}

// The catalog is edited in place after the first build, and the next rebuild must use the edited
// data.
TEST_F(StationList, FollowsACatalogChangedAfterTheFirstBuild)
{
    rebuild();
    state.stations[0].name = "Renamed";
    state.stations[0].state = "";
    state.stations.push_back(make("new", "新台 南京"));
    state.query = "";
    rebuild();
    ASSERT_EQ(rows().size(), 7u);
    EXPECT_EQ(rows()[0].name, QStringLiteral("Renamed"));
    // With the Beijing state removed and no place name in "Renamed", the province falls back to
    // 全国.
    EXPECT_EQ(rows()[0].province, QStringLiteral("全国"));
    // The new station has no state, so its province comes from 南京 in its name.
    EXPECT_EQ(rows()[6].province, QStringLiteral("江苏"));
    EXPECT_EQ(window.viewTabs()->rows()[0].count, 7);
    EXPECT_EQ(window.areaChips()->rows()[4].count, 1) << "江浙皖 counts the new station";
}

// build_app_state keeps the saved favourites, recents and links even though the catalog is empty.
TEST_F(StationList, AnEmptyCatalogStillListsLinksAndKeepsSavedLists)
{
    korvane::Saved saved;
    saved.favs = {"a"};
    saved.recents = {"a", "link:http://u"};
    saved.links = {{"n", "http://u"}};
    state = korvane::build_app_state({}, saved, 70, {});
    rebuild();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(window.stationCountText(), QStringLiteral("0 个电台"));
    state.tab = ViewTab::Recents;
    rebuild();
    // Recents skip "a", which is not in the catalog, but still resolve the link.
    EXPECT_EQ(ids(state), std::vector<std::string>{"link:http://u"});
    // The tab counts stay the stored lengths: one favourite and two recents, although nothing in
    // the catalog matches them.
    EXPECT_EQ(window.viewTabs()->rows()[1].count, 1);
    EXPECT_EQ(window.viewTabs()->rows()[2].count, 2);
}

// station_from_link trims both the name and the url, builds the id as "link:" plus the trimmed
// url, and sets the tag and state to 直链. HLS is detected even with a query string after .m3u8.
TEST(StationFromLink, BuildsTheLinkRecord)
{
    const Raw r = korvane::station_from_link({" 我的台 ", "\thttps://h/a.m3u8?x=1 "});
    Raw expected;
    expected.id = "link:https://h/a.m3u8?x=1";
    expected.name = "我的台";
    expected.url = "https://h/a.m3u8?x=1";
    expected.urlResolved = expected.url;
    expected.tags = {"直链"};
    expected.state = "直链";
    expected.hls = true;
    EXPECT_EQ(r, expected);

    // A blank name falls back to the url. A .mp3 url is not HLS, while an upper-case .M3U8 url is.
    const Raw blank = korvane::station_from_link({"", "http://h/live.mp3"});
    EXPECT_EQ(blank.name, "http://h/live.mp3");
    EXPECT_FALSE(blank.hls);
    EXPECT_TRUE(korvane::station_from_link({"x", "HTTP://H/LIVE.M3U8"}).hls);
}

TEST(PushRecent, MovesToTheFrontWithoutDuplicatesAndKeepsForty)
{
    AppState s;
    // Pushing "e" removes both earlier copies of it and puts one at the front. Every other id
    // keeps its relative order.
    s.recents = {"a", "b", "c", "d", "e", "x", "f", "e"};
    korvane::push_recent(s, "e");
    EXPECT_EQ(s.recents, (std::vector<std::string>{"e", "a", "b", "c", "d", "x", "f"}));

    s.recents.clear();
    // 41 pushes with a cap of 40 drop the oldest, id0, so id1 ends up last.
    for (int i = 0; i < 41; ++i)
        korvane::push_recent(s, "id" + std::to_string(i));
    ASSERT_EQ(s.recents.size(), 40u);
    EXPECT_EQ(s.recents.front(), "id40");
    EXPECT_EQ(s.recents.back(), "id1");

    // A loaded list longer than 40 stays so until the first push.
    s.recents.clear();
    for (int i = 0; i < 50; ++i)
        s.recents.push_back("old" + std::to_string(i));
    // After the push, the new id plus the 39 oldest of the loaded list remain: old0 through old38.
    korvane::push_recent(s, "new");
    ASSERT_EQ(s.recents.size(), 40u);
    EXPECT_EQ(s.recents.front(), "new");
    EXPECT_EQ(s.recents.back(), "old38");
}

// The rows over the real catalog, worked out station by station with the
// classification functions alone, as a check on the precomputed index.
namespace {

// Recomputes the rows of the all-stations tab directly from the catalog. It ignores state.tab and
// uses favs only for the favourite mark.
std::vector<StationItem> reference_rows(const AppState& s)
{
    // The query is lower-cased but not trimmed, matching the suite's "query is not trimmed" case.
    const std::string needle = korvane::unicode_lower(s.query);
    std::vector<StationItem> out;
    for (const Raw& r : s.stations) {
        std::string tags;
        for (std::size_t i = 0; i < r.tags.size(); ++i)
            tags += (i ? " " : "") + r.tags[i];
        // The search text is the lower-cased name, state and space-joined tags, plus the province,
        // each separated by a space. This is why one query can span the name and the state, as in
        // "广播 beijing".
        const std::string hay = korvane::unicode_lower(r.name) + " " + korvane::unicode_lower(r.state) + " " +
                                korvane::unicode_lower(tags) + " " + korvane::classify_province(r);
        // An empty query keeps everything. Otherwise a plain substring match is used.
        if (!needle.empty() && hay.find(needle) == std::string::npos)
            continue;
        if (!s.genre.empty() && !korvane::in_genre(r, s.genre))
            continue;
        if (!s.region.empty() && !korvane::region_matches(r, s.region))
            continue;
        StationItem item;
        item.province = QString::fromStdString(korvane::province_label(r));
        const auto n = out.size() + 1;
        // Positions below 10 get a leading zero: the ninth row reads "09" and the hundredth "100".
        item.number = (n < 10 ? QStringLiteral("0") : QString()) + QString::number(n);
        // Badge precedence is HLS, then bitrate with a k suffix, then the upper-cased codec, then
        // NET.
        item.badge = r.hls ? QStringLiteral("HLS")
                     : r.bitrate > 0 ? QString::number(r.bitrate) + QStringLiteral("k")
                     : !r.codec.empty() ? QString::fromStdString(korvane::unicode_upper(r.codec))
                                        : QStringLiteral("NET");
        item.name = QString::fromStdString(r.name);
        if (r.tags.empty()) {
            item.tagText = QStringLiteral("中国电台");
        } else {
            // The tag text is the first tag's label, plus " / " and the second's label when there
            // is one. Any further tags are ignored.
            item.tagText = QString::fromStdString(korvane::tag_label(r.tags[0]));
            if (r.tags.size() > 1)
                item.tagText += QStringLiteral(" / ") + QString::fromStdString(korvane::tag_label(r.tags[1]));
        }
        item.favourite = s.favs.contains(r.id);
        item.hls = r.hls;
        out.push_back(item);
    }
    return out;
}

}  // namespace

// A mismatch on any filter names the query, genre and region that produced it.
TEST(StationListOverTheCatalog, MatchesTheRowsWorkedOutStationByStation)
{
    ReceiverWindow window;
    AppState state = korvane::build_app_state(korvane::load_builtin_catalog(), {}, 70, {});
    // Pins the built-in catalog size, which the count text check below also depends on.
    ASSERT_EQ(state.stations.size(), 664u);
    // Two favourites, so favourite marks are compared as well.
    state.favs = {state.stations[3].id, state.stations[100].id};

    struct Filter {
        std::string query, genre, region;
    };
    const std::vector<Filter> filters = {
        {"", "", ""},       {"fm", "", ""},       {"音乐", "", ""},  {"广东", "", ""},
        {"Music", "", ""},  {"", "news", ""},     {"", "", "全国"},  {"", "", "华南"},
        {"", "music", "华北"}, {"a", "news", "北京"}, {"中国", "", ""}, {"szechuan", "", "川渝"},
    };
    // The window is reused across filters, so each rebuild must replace the previous rows
    // completely.
    for (const auto& f : filters) {
        state.query = f.query;
        state.genre = f.genre;
        state.region = f.region;
        korvane::rebuild_station_list(window, state);
        EXPECT_EQ(window.stationRows()->rows(), reference_rows(state)) << f.query << "|" << f.genre << "|" << f.region;
    }

    state.query.clear();
    state.genre.clear();
    state.region.clear();
    korvane::rebuild_station_list(window, state);
    // At index 99 the number has three digits and needs no padding. At index 8 it is padded to
    // "09".
    EXPECT_EQ(window.stationRows()->rows()[99].number, QStringLiteral("100"));
    EXPECT_EQ(window.stationRows()->rows()[8].number, QStringLiteral("09"));
    EXPECT_EQ(window.stationCountText(), QStringLiteral("664 个电台"));
    // Area chip counts must equal, region by region, the number of catalog stations region_matches
    // accepts.
    for (std::size_t r = 0; r < korvane::kRegions.size(); ++r) {
        int expected = 0;
        for (const Raw& s : state.stations)
            expected += korvane::region_matches(s, korvane::kRegions[r]) ? 1 : 0;
        EXPECT_EQ(window.areaChips()->rows()[r].count, expected) << r;
    }
}
