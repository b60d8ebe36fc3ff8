/*
 * Tests the station classification tables and functions. classify_province walks kProvinces in
 * table order and returns the first province with a keyword found in the station's state, or else
 * in its name. region_matches tests a station against a region chip built from provinces, area
 * groups and nationwide keywords. in_genre and tag_label handle tags. The table tests check every
 * keyword and group, so an edit that shadows or misplaces a row fails here.
 */
#include "core/data/classification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using korvane::Raw;

namespace {

// Builds a Raw with only the fields that classification reads: name, state and tags.
Raw station(std::string name, std::string state = {}, std::vector<std::string> tags = {})
{
    Raw r;
    r.name = std::move(name);
    r.state = std::move(state);
    r.tags = std::move(tags);
    return r;
}

}  // namespace

TEST(ClassificationTables, EveryProvinceKeywordFindsItsOwnProvince)
{
    // An empty or misplaced keyword, or one that an earlier row's keyword
    // shadows, would send a station elsewhere.
    for (std::size_t p = 0; p < korvane::kProvinces.size(); ++p) {
        const auto& province = korvane::kProvinces[p];
        for (auto keyword : province.keywords) {
            // Each keyword must find its own province both as the state and as the name, the two
            // places classification searches.
            EXPECT_EQ(korvane::classify_province(station("x", std::string(keyword))), province.name) << keyword;
            EXPECT_EQ(korvane::classify_province(station(std::string(keyword))), province.name) << keyword;
        }
    }
}

TEST(ClassificationTables, EveryProvinceButShanghaiIsInExactlyOneAreaGroup)
{
    // Every province starts at zero, so one that no group names still shows up, with a count of 0.
    std::map<std::string_view, int> groups_of;
    for (const auto& p : korvane::kProvinces)
        groups_of[p.name] = 0;
    for (auto region : korvane::kRegions) {
        for (auto member : korvane::region_group(region)) {
            // ASSERT stops before ++groups_of[member] could add a misspelt member as a new map
            // key.
            ASSERT_TRUE(groups_of.contains(member)) << region << " names no province: " << member;
            ++groups_of[member];
        }
    }
    for (const auto& [name, count] : groups_of)
        EXPECT_EQ(count, name == "上海" ? 0 : 1) << name;

    // A station of a group's province is on that group's chip.
    for (auto region : korvane::kRegions) {
        for (auto member : korvane::region_group(region)) {
            // Finds the member's table row to take its first keyword. Given as the state, that
            // keyword must put the station on the group's chip.
            const auto& province = *std::find_if(korvane::kProvinces.begin(), korvane::kProvinces.end(),
                                                 [&](const auto& p) { return p.name == member; });
            EXPECT_TRUE(korvane::region_matches(station("x", std::string(province.keywords.front())), region))
                << region << " / " << member;
        }
    }
}

TEST(ClassificationTables, NationwideKeywordsPutANameOnTheNationwideChip)
{
    for (auto keyword : korvane::kNationwideKeywords) {
        // A nationwide keyword counts anywhere inside the name, here between other words. The same
        // keyword given only as the state does not.
        EXPECT_TRUE(korvane::region_matches(station("Radio " + std::string(keyword) + " FM"), "全国")) << keyword;
        EXPECT_FALSE(korvane::region_matches(station("Radio", std::string(keyword)), "全国"))
            << "the state is not looked at: " << keyword;
    }
}

struct ProvinceCase {
    const char* what;
    Raw station;
    const char* province;
};

class ClassifyProvince : public ::testing::TestWithParam<ProvinceCase> {};

TEST_P(ClassifyProvince, GivesTheFirstHitOfTheTable)
{
    const auto& c = GetParam();
    EXPECT_EQ(korvane::classify_province(c.station), c.province) << c.what;
    // province_label shows 全国 where no province is found, so an empty expected province maps to
    // that label.
    const std::string label = *c.province ? c.province : "全国";
    EXPECT_EQ(korvane::province_label(c.station), label) << c.what;
}

// The cases show the state is tried first and the name only when the state has no hit. The name is
// then searched joined to the state by a space, so "Radio Hong" with state "Kong Island" reaches
// 港澳, while an empty state adds only a trailing space. Within one text, table order beats
// position: 上海 wins over 南京 wherever each appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyProvince,
    ::testing::Values(
        ProvinceCase{"Inner Mongolia by keyword Mongolia", station("Alxa Radio", "Inner Mongolia"), "内蒙古"},
        ProvinceCase{"earlier province wins within the name", station("上海南京联播"), "上海"},
        ProvinceCase{"earlier province wins over earlier position", station("南京上海联播"), "上海"},
        ProvinceCase{"state before name", station("北京音乐", "Shanghai"), "上海"},
        ProvinceCase{"state without keyword falls back to name", station("北京音乐", "Mars"), "北京"},
        ProvinceCase{"keywords are case-sensitive", station("Radio", "beijing"), ""},
        ProvinceCase{"lower-case state falls back to name", station("深圳电台", "beijing"), "广东"},
        ProvinceCase{"Hong + Kong across the join", station("Radio Hong", "Kong Island"), "港澳"},
        ProvinceCase{"empty state leaves a trailing space only", station("Radio Hong"), ""},
        ProvinceCase{"romanised spelling", station("x", "Kwangtung"), "广东"},
        ProvinceCase{"keyword inside a longer state", station("x", "Heilungkiang Province"), "黑龙江"},
        ProvinceCase{"Chinese state", station("x", "成都"), "四川"},
        ProvinceCase{"city keyword in name", station("FM 哈尔滨交通台"), "黑龙江"},
        ProvinceCase{"凤凰 belongs to 港澳", station("凤凰优选"), "港澳"},
        ProvinceCase{"Dalian is 辽宁", station("x", "Dalian"), "辽宁"},
        ProvinceCase{"nationwide keyword gives no province", station("CNR 中国之声"), ""}));

TEST(RegionMatches, FollowsTheAreaRules)
{
    // A province chip matches its own province and the area group that holds it. 全国 needs a
    // nationwide keyword in the name, so a plain Beijing station is not on it.
    const Raw beijing = station("Radio", "Beijing");
    EXPECT_TRUE(korvane::region_matches(beijing, "北京"));
    EXPECT_TRUE(korvane::region_matches(beijing, "华北"));
    EXPECT_FALSE(korvane::region_matches(beijing, "上海"));
    EXPECT_FALSE(korvane::region_matches(beijing, "全国"));

    const Raw cctv_guangdong = station("CCTV 音乐", "Kwangtung");
    // One station can be on two chips at once: nationwide by its name and 华南 by its province.
    EXPECT_TRUE(korvane::region_matches(cctv_guangdong, "全国"));
    EXPECT_TRUE(korvane::region_matches(cctv_guangdong, "华南"));

    // 全国 looks at the name only.
    EXPECT_FALSE(korvane::region_matches(station("Radio", "CCTV"), "全国"));

    const Raw nowhere = station("Some Radio");
    for (auto region : korvane::kRegions)
        EXPECT_FALSE(korvane::region_matches(nowhere, region)) << region;
    // A region string that is not among kRegions, the empty one included, matches every station,
    // so an unknown or cleared filter keeps everything.
    EXPECT_TRUE(korvane::region_matches(nowhere, "火星")) << "a name that is no chip matches all";
    EXPECT_TRUE(korvane::region_matches(nowhere, ""));

    EXPECT_TRUE(korvane::region_matches(station("x", "Chungking"), "川渝"));
    EXPECT_TRUE(korvane::region_matches(station("台北之音"), "华南"));
    EXPECT_TRUE(korvane::region_matches(station("x", "Honan"), "华中"));
    EXPECT_TRUE(korvane::region_matches(station("x", "Yunnan"), "西部"));
    EXPECT_TRUE(korvane::region_matches(station("x", "Jilin"), "东北") == false)
        << "Jilin is no keyword of 吉林 (only Kirin is)";
    EXPECT_TRUE(korvane::region_matches(station("x", "Kirin"), "东北"));
    EXPECT_FALSE(korvane::region_matches(station("上海台"), "华南")) << "上海 is in no group";
}

TEST(Genre, MatchesATagIgnoringAsciiCaseOnly)
{
    // Tags are compared whole with ASCII-only case folding. Any case of "news" matches, but a
    // trailing space or a longer tag does not.
    EXPECT_TRUE(korvane::in_genre(station("x", "", {"rock", "News"}), "news"));
    EXPECT_TRUE(korvane::in_genre(station("x", "", {"NEWS"}), "news"));
    EXPECT_FALSE(korvane::in_genre(station("x", "", {"news "}), "news"));
    EXPECT_FALSE(korvane::in_genre(station("x", "", {"newsy"}), "news"));
    EXPECT_FALSE(korvane::in_genre(station("x"), "news"));
    // The Kelvin sign lower-cases to k under Unicode rules, but not here.
    EXPECT_FALSE(korvane::in_genre(station("x", "", {"\xE2\x84\xAA"}), "k"));
}

TEST(TagLabel, LooksUpTheLowerCasedTagAndKeepsUnknownTagsAsStored)
{
    // The tag is lower-cased before lookup, so case variants share one label. A tag with no entry
    // comes back exactly as given, including non-ASCII and empty tags.
    EXPECT_EQ(korvane::tag_label("news"), "新闻");
    EXPECT_EQ(korvane::tag_label("News"), "新闻");
    EXPECT_EQ(korvane::tag_label("NEWS"), "新闻");
    EXPECT_EQ(korvane::tag_label("Rock"), "Rock");
    EXPECT_EQ(korvane::tag_label("Easy Listening"), "轻音乐");
    EXPECT_EQ(korvane::tag_label("tv"), "电视伴音");
    EXPECT_EQ(korvane::tag_label("粤语"), "粤语");
    EXPECT_EQ(korvane::tag_label(""), "");
    // Full Unicode lower-casing: the Kelvin sign becomes k.
    EXPECT_EQ(korvane::tag_label("TAL\xE2\x84\xAA"), "谈话");
    // Every table entry is checked through the public lookup, so any key the lookup cannot reach
    // fails here.
    for (const auto& entry : korvane::kTagLabels)
        EXPECT_EQ(korvane::tag_label(entry.tag), entry.label);
}
