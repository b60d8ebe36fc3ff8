/*
 * Tests parse_catalog and the built-in catalog. parse_catalog cuts its text from the first [ to
 * the last ] and reads that cut as a JSON array of station records. Each record is either an
 * object keyed by field name or a positional array of up to ten values. Missing fields take Raw's
 * defaults and unknown keys are skipped whole. Any bad record, repeated key, out-of-range number,
 * bad string or nesting past the limit empties the whole result rather than dropping one record.
 */
#include "core/data/builtin_catalog.h"
#include "core/data/catalog.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <string>

using korvane::parse_catalog;
using korvane::Raw;

namespace {

std::string catalog_of(const std::string& array)
{
    // Wraps an array in the same comment line and assignment that the built-in text has, so the
    // cut is exercised around real surrounding text, brackets included.
    return "/* 内置中国电台目录（离线兜底，启动时立即渲染） */\nwindow.KORVANE_CN = " + array + ";\n";
}

// One record with every stored field. The failure cases put it first, so a later bad record must
// discard it as well.
const std::string kGood =
    R"({"id":"a","name":"北京新闻","url":"http://x/a.mp3","urlResolved":"http://x/a.mp3",)"
    R"("tags":["news","talk"],"country":"China","cc":"CN","state":"Beijing","codec":"MP3",)"
    R"("bitrate":128,"hls":false,"votes":17379,"custom":false})";

}  // namespace

TEST(ParseCatalog, ReadsEveryFieldOfAStoredRecord)
{
    const auto stations = parse_catalog(catalog_of("[" + kGood + "]"));
    ASSERT_EQ(stations.size(), 1u);
    const Raw& s = stations[0];
    EXPECT_EQ(s.id, "a");
    EXPECT_EQ(s.name, "北京新闻");
    EXPECT_EQ(s.url, "http://x/a.mp3");
    EXPECT_EQ(s.urlResolved, "http://x/a.mp3");
    EXPECT_EQ(s.tags, (std::vector<std::string>{"news", "talk"}));
    EXPECT_EQ(s.state, "Beijing");
    EXPECT_EQ(s.codec, "MP3");
    EXPECT_EQ(s.bitrate, 128u);
    EXPECT_FALSE(s.hls);
    EXPECT_EQ(s.votes, 17379);
}

TEST(ParseCatalog, ArrayFormTakesFieldsInOrderAndDefaultsTheRest)
{
    // Three positional values fill id, name and url. Every later field keeps its default, so the
    // record equals a default Raw with just those three set.
    const auto stations = parse_catalog(R"([["id1","name1","http://u"]])");
    ASSERT_EQ(stations.size(), 1u);
    Raw expected;
    expected.id = "id1";
    expected.name = "name1";
    expected.url = "http://u";
    EXPECT_EQ(stations[0], expected);

    // All ten positions in order: id, name, url, urlResolved, tags, state, codec, bitrate, hls,
    // votes. votes is signed, so -3 is kept.
    const auto full = parse_catalog(R"([["i","n","u","r",["t"],"s","AAC",64,true,-3]])");
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].urlResolved, "r");
    EXPECT_EQ(full[0].tags, std::vector<std::string>{"t"});
    EXPECT_EQ(full[0].state, "s");
    EXPECT_EQ(full[0].codec, "AAC");
    EXPECT_EQ(full[0].bitrate, 64u);
    EXPECT_TRUE(full[0].hls);
    EXPECT_EQ(full[0].votes, -3);
}

TEST(ParseCatalog, MissingKeysTakeDefaultsAndForeignKeysAreSkipped)
{
    // The value of the foreign key "extra" is skipped whole, even with nesting, floats, null and a
    // repeated key inside it. A repeated key at record level is refused instead.
    const auto stations = parse_catalog(
        R"([{"id":"x","extra":{"deep":[1,2.5,null,{"k":true,"k":false}]},"country":"China","url":"u"}])");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0].id, "x");
    EXPECT_EQ(stations[0].url, "u");
    // A missing urlResolved stays empty; it is not copied from url.
    EXPECT_EQ(stations[0].urlResolved, "");
    EXPECT_TRUE(stations[0].tags.empty());
}

TEST(ParseCatalog, CutsFromFirstOpenToLastCloseBracket)
{
    // Text around the array, and brackets inside the comment line.
    EXPECT_EQ(parse_catalog(R"(garbage before [{"id":"a"}] and after)").size(), 1u);
    EXPECT_EQ(parse_catalog(R"(x = [{"id":"a"},{"id":"b"}]; // done)").size(), 2u);
    EXPECT_EQ(parse_catalog(R"([{"id":"a"}]   )").size(), 1u);
    // Without brackets the whole text is read, and it is no array.
    EXPECT_TRUE(parse_catalog("").empty());
    // The text has neither [ nor ], so all of it is parsed, and it is no array.
    EXPECT_TRUE(parse_catalog("window.KORVANE_CN = ;").empty());
    // A last ] before the first [.
    EXPECT_TRUE(parse_catalog("] [").empty());
    EXPECT_TRUE(parse_catalog(catalog_of("[]")).empty());
}

struct BadCatalog {
    const char* what;
    std::string text;
};

class ParseCatalogFailure : public ::testing::TestWithParam<BadCatalog> {};

TEST_P(ParseCatalogFailure, GivesTheEmptyCatalog)
{
    // A good record first: nothing of it may survive.
    const std::string text = catalog_of("[" + kGood + "," + GetParam().text + "]");
    EXPECT_TRUE(parse_catalog(text).empty()) << GetParam().what;
}

// Each value is one bad record placed after kGood. bitrate must be a plain integer that fits in 32
// bits unsigned, and votes one that fits in 64 bits signed. Strings, tags and hls must not be null
// or of another type, a positional record takes at most ten values, and strings must be valid
// UTF-8 with no raw control bytes or lone surrogate escapes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCatalogFailure,
    ::testing::Values(
        BadCatalog{"repeated id", R"({"id":"a","id":"b"})"},
        BadCatalog{"repeated foreign key", R"({"id":"a","cc":"CN","cc":"CN"})"},
        BadCatalog{"bitrate -1", R"({"id":"a","bitrate":-1})"},
        BadCatalog{"bitrate 128.0", R"({"id":"a","bitrate":128.0})"},
        BadCatalog{"bitrate with exponent", R"({"id":"a","bitrate":1e2})"},
        BadCatalog{"bitrate above 32 bits", R"({"id":"a","bitrate":4294967296})"},
        BadCatalog{"votes above 64 bits", R"({"id":"a","votes":9223372036854775808})"},
        BadCatalog{"hls null", R"({"id":"a","hls":null})"},
        BadCatalog{"hls as number", R"({"id":"a","hls":1})"},
        BadCatalog{"name null", R"({"id":"a","name":null})"},
        BadCatalog{"id as number", R"({"id":5})"},
        BadCatalog{"tags null", R"({"id":"a","tags":null})"},
        BadCatalog{"tag not a string", R"({"id":"a","tags":["x",3]})"},
        BadCatalog{"tags as string", R"({"id":"a","tags":"news"})"},
        BadCatalog{"eleven values", R"(["i","n","u","r",[],"s","c",0,false,0,"x"])"},
        BadCatalog{"record a string", R"("a")"},
        BadCatalog{"record null", R"(null)"},
        BadCatalog{"lone surrogate escape", R"({"id":"\ud800"})"},
        BadCatalog{"invalid UTF-8", "{\"id\":\"\xC3\x28\"}"},
        BadCatalog{"overlong UTF-8", "{\"id\":\"\xC0\xAF\"}"},
        BadCatalog{"raw control character", "{\"id\":\"a\x01\"}"},
        BadCatalog{"trailing comma", R"({"id":"a"},)"},
        BadCatalog{"unclosed object", R"({"id":"a")"}));

// The cut ends at the last ], so a second array after the first falls inside the cut and counts as
// trailing text.
TEST(ParseCatalog, TrailingTextInsideTheCutFails)
{
    EXPECT_TRUE(parse_catalog(R"([{"id":"a"}] x [])").empty());
    EXPECT_TRUE(parse_catalog(R"([{"id":"a"}][])").empty());
}

TEST(ParseCatalog, AcceptsEscapesAndLimitsOfNumbers)
{
    const auto stations = parse_catalog(
        R"([{"id":"\u5317\u4eac \ud83d\ude00 \"q\" \\ \/","bitrate":4294967295,"votes":-9223372036854775808},)"
        R"({"id":"b","votes":9223372036854775807,"bitrate":0}])");
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0].id, "北京 \xF0\x9F\x98\x80 \"q\" \\ /");
    EXPECT_EQ(stations[0].bitrate, 4294967295u);
    EXPECT_EQ(stations[0].votes, INT64_MIN);
    EXPECT_EQ(stations[1].votes, INT64_MAX);
}

TEST(ParseCatalog, RefusesNestingBeyondTheLimitWithoutCrashing)
{
    // Nesting 100000 levels deep must stop at the parser's limit and give an empty result instead
    // of exhausting the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_TRUE(parse_catalog(deep).empty());
    // The same depth under a foreign key: skipping a value is held to the same limit.
    const std::string skipped = R"([{"id":"a","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}]";
    EXPECT_TRUE(parse_catalog(skipped).empty());
}

TEST(BuiltinCatalog, HoldsThe664StoredRecordsInStoredOrder)
{
    const QByteArray text = korvane::builtin_catalog_text();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.startsWith("/* 内置中国电台目录（离线兜底，启动时立即渲染） */\nwindow.KORVANE_CN = [{\"id\":"));
    EXPECT_TRUE(text.endsWith("}];\n"));
    // Exactly two newlines, one after the comment line and one after the assignment, so the whole
    // array sits on a single line.
    EXPECT_EQ(text.count('\n'), 2);

    const auto stations = korvane::load_builtin_catalog();
    ASSERT_EQ(stations.size(), 664u);
    // The first record is the first object of the array.
    const qsizetype id_at = text.indexOf("\"id\":\"") + 6;
    const std::string first_id = text.mid(id_at, 36).toStdString();
    EXPECT_EQ(stations.front().id, first_id);

    std::size_t hls = 0;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const Raw& s = stations[i];
        EXPECT_EQ(s.id.size(), 36u);
        EXPECT_FALSE(s.name.empty());
        EXPECT_EQ(s.url, s.urlResolved);
        EXPECT_LE(s.tags.size(), 4u);
        // hls holds exactly when the URL, lower-cased in ASCII, contains .m3u8. Of the 664
        // records, 240 are counted as such below.
        EXPECT_EQ(s.hls, korvane::ascii_lower(s.url).find(".m3u8") != std::string::npos);
        if (i > 0) {
            EXPECT_GE(stations[i - 1].votes, s.votes) << "stored in order of votes";
        }
        hls += s.hls ? 1 : 0;
    }
    EXPECT_EQ(hls, 240u);
}
