/*
 * Tests for the HLS playlist helpers: the string rules of resolve_url, the header check of
 * starts_as_playlist, what parse_playlist extracts (segments, variant, init map, key method, byte
 * ranges, durations, sequence numbers) and its size limits, and has_segment_durations,
 * live_start_index and shortest_float_text. Parameterized suites push a table of rows through one
 * test body, with PrintTo and a naming lambda making each failure show its row. The other tests
 * build a playlist body and a base URL, parse them, and check the fields of the returned
 * PlaylistInfo.
 */
#include "engine/hls/hls_playlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// One resolve_url row; name also becomes the gtest case name, so it must be unique and use only
// letters, digits and underscores.
struct ResolveCase {
    const char* name;
    const char* base;
    const char* reference;
    const char* expected;
};

// gtest finds this overload by argument-dependent lookup and prints the row's name instead of the
// struct's raw bytes.
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.name; }

class ResolveUrl : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveUrl, FollowsTheStringRules)
{
    const ResolveCase& c = GetParam();
    // Exact string comparison: resolve_url does no normalization, so expected values keep "../"
    // and the reference's percent escapes.
    EXPECT_EQ(resolve_url(c.base, c.reference), c.expected);
}

// The base carries a query, so every relative row also checks that "?token=abc" is dropped:
// "seg1.ts" replaces "index.m3u8?token=abc", giving ".../live/seg1.ts".
constexpr const char* kBase = "http://cdn.example.cn/live/index.m3u8?token=abc";

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveUrl,
    ::testing::Values(
        ResolveCase{"RelativeGoesAfterLastSlash", kBase, "seg1.ts", "http://cdn.example.cn/live/seg1.ts"},
        ResolveCase{"RootedGoesAfterAuthority", kBase, "/hls/seg1.ts", "http://cdn.example.cn/hls/seg1.ts"},
        ResolveCase{"SchemeRelativeBecomesHttps", kBase, "//other.cn/a.ts", "https://other.cn/a.ts"},
        ResolveCase{"DotSegmentsAreNotFolded", kBase, "../seg1.ts", "http://cdn.example.cn/live/../seg1.ts"},
        ResolveCase{"AbsoluteHttpKept", kBase, "http://x.cn/a.ts", "http://x.cn/a.ts"},
        ResolveCase{"AbsoluteHttpsKept", kBase, "https://x.cn/a.ts?q=1", "https://x.cn/a.ts?q=1"},
        ResolveCase{"UpperCaseSchemeIsRelative", kBase, "HTTP://x.cn/a.ts",
                    "http://cdn.example.cn/live/HTTP://x.cn/a.ts"},
        ResolveCase{"BaseWithoutPathGetsSlash", "https://cdn.example.cn", "seg1.ts", "https://cdn.example.cn/seg1.ts"},
        ResolveCase{"RootedOnBaseWithoutPath", "https://cdn.example.cn", "/a/seg1.ts",
                    "https://cdn.example.cn/a/seg1.ts"},
        // The base's query and fragment never take part: a relative
        // reference replaces the last segment of the base's path.
        ResolveCase{"BaseWithoutPathButQueryGetsSlash", "https://cdn.example.cn?x=1", "seg1.ts",
                    "https://cdn.example.cn/seg1.ts"},
        ResolveCase{"SlashInQueryIsNoPathSegment", "http://h.cn/live/index.m3u8?path=/a/b", "seg1.ts",
                    "http://h.cn/live/seg1.ts"},
        ResolveCase{"SignatureWithSlashesInQuery", "https://cdn.cn/radio/index.m3u8?token=ab/cd+ef/gh==&e=1",
                    "seg-00042.ts?token=xy/z", "https://cdn.cn/radio/seg-00042.ts?token=xy/z"},
        ResolveCase{"SlashInFragmentIsNoPathSegment", "http://h.cn/live/index.m3u8#at=/a/b", "seg1.ts",
                    "http://h.cn/live/seg1.ts"},
        ResolveCase{"QueryWithSlashOnBaseWithoutPath", "https://cdn.example.cn?t=a/b", "seg1.ts",
                    "https://cdn.example.cn/seg1.ts"},
        ResolveCase{"RootedIgnoresQuerySlash", "http://h.cn/live/index.m3u8?path=/a/b", "/x.ts", "http://h.cn/x.ts"},
        ResolveCase{"RootedOnBaseWithoutPathButQuerySlash", "https://cdn.example.cn?t=a/b", "/x.ts",
                    "https://cdn.example.cn/x.ts"},
        ResolveCase{"SchemeRelativeOnBaseWithQuerySlash", "http://h.cn/live/index.m3u8?t=a/b", "//o.cn/x.ts",
                    "https://o.cn/x.ts"},
        ResolveCase{"EmptyReferenceOnBaseWithQuerySlash", "http://h.cn/live/index.m3u8?t=a/b", "",
                    "http://h.cn/live/"},
        ResolveCase{"EmptyReferenceGivesDirectory", kBase, "", "http://cdn.example.cn/live/"},
        ResolveCase{"QueryOfReferenceCopied", kBase, "seg1.ts?k=%2F", "http://cdn.example.cn/live/seg1.ts?k=%2F"},
        ResolveCase{"BaseWithoutScheme", "live/index.m3u8", "seg1.ts", "live/seg1.ts"},
        ResolveCase{"BaseWithoutSchemeOrSlash", "index.m3u8", "seg1.ts", "index.m3u8/seg1.ts"},
        ResolveCase{"RootedOnBaseWithoutScheme", "host/live/index.m3u8", "/a.ts", "host/a.ts"},
        ResolveCase{"EmptyBase", "", "seg1.ts", "/seg1.ts"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs once with LF and once with CRLF line ends; in both, the three leading bytes are skipped so
// the header and both segments are read.
TEST(ParsePlaylist, ByteOrderMarkBeforeTheHeaderIsSkipped)
{
    for (const char* text : {"\xEF\xBB\xBF#EXTM3U\n#EXTINF:1,\na.ts\n#EXTINF:1,\nb.ts\n",
                             "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,\r\na.ts\r\n#EXTINF:1,\r\nb.ts\r\n"}) {
        const PlaylistInfo info = parse_playlist(text, "http://h.cn/live/index.m3u8");
        ASSERT_EQ(info.segments.size(), 2u);
        EXPECT_EQ(info.segments[0].url, "http://h.cn/live/a.ts");
        EXPECT_EQ(info.segments[1].url, "http://h.cn/live/b.ts");
    }
}

// starts_as_playlist wants exactly "#EXTM3U" at the start, optionally after the byte order mark,
// followed by the end of the text, whitespace or a newline.
TEST(StartsAsPlaylist, FirstLineIsTheHeaderAfterAnOptionalByteOrderMark)
{
    struct Case {
        std::string head;
        bool playlist;
    };
    // "#EXTM3U8" fails, so this is no prefix match. A lowercase or space-led header, a truncated
    // "#EXT", a lone mark and the empty text also fail. The first binary row becomes a std::string
    // only up to its first zero byte; the second passes its length, 11, so every byte is kept.
    const std::vector<Case> cases{
        {"#EXTM3U\n#EXT-X-VERSION:3\n", true},
        {"#EXTM3U\r\n#EXTINF:10,\n", true},
        {"#EXTM3U \n", true},
        {"#EXTM3U", true},  // a body that ends there
        {"\xEF\xBB\xBF#EXTM3U\n", true},
        {"\xEF\xBB\xBF#EXTM3U", true},
        {"#EXTM3U8\n", false},
        {"#extm3u\n", false},
        {"#EXT", false},
        {"\xEF\xBB\xBF", false},
        {" #EXTM3U\n", false},
        {"ID3\x04\x00\x00\x00\x00\x00\x00\x00", false},
        {std::string("\xFF\xFB\x90\x64\x00\x00\x00\x00\x00\x00\x00", 11), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(starts_as_playlist(c.head), c.playlist) << c.head;
    // Mark (3) + header (7) + newline (1) = 11 bytes; a caller that reads kPlaylistStartBytes
    // bytes must see at least that much to decide.
    EXPECT_GE(kPlaylistStartBytes, std::string("\xEF\xBB\xBF#EXTM3U\n").size());
}

// Leading spaces and tabs before tags and URIs are trimmed, as are trailing blanks. Empty and
// whitespace-only lines add nothing. The target duration parses despite the space after it, and
// with no variant or map those optionals stay empty.
TEST(ParsePlaylist, AcceptsCrlfAndBlanksAroundTagsAndUris)
{
    const auto info = parse_playlist(
        "#EXTM3U\r\n  #EXT-X-TARGETDURATION:6 \r\n\r\n#EXTINF:6.0,\r\n  seg1.ts  \r\n\t#EXTINF:6.0,\r\nseg2.ts\r\n"
        "   \r\n",
        "http://h.cn/live/index.m3u8");
    ASSERT_EQ(info.segments.size(), 2u);
    EXPECT_EQ(info.segments[0].url, "http://h.cn/live/seg1.ts");
    EXPECT_EQ(info.segments[1].url, "http://h.cn/live/seg2.ts");
    EXPECT_FLOAT_EQ(info.target_duration, 6.0f);
    EXPECT_FALSE(info.endlist);
    EXPECT_FALSE(info.variant_url);
    EXPECT_FALSE(info.map_url);
}

TEST(ParsePlaylist, UnicodeSpacesAreTrimmed)
{
    const auto info = parse_playlist("\xE3\x80\x80seg1.ts\xC2\xA0\n", "http://h.cn/a/b.m3u8");
    ASSERT_EQ(info.segments.size(), 1u);
    EXPECT_EQ(info.segments[0].url, "http://h.cn/a/seg1.ts");
}

// Each STREAM-INF URI overwrites variant_url, so the last one wins whatever its bandwidth. URI
// lines after STREAM-INF never become segments, and the rooted "/high/..." resolves from the
// authority.
TEST(ParsePlaylist, MasterWithThreeVariantsKeepsTheLastAndNoSegments)
{
    const auto info = parse_playlist("#EXTM3U\n"
                                     "#EXT-X-STREAM-INF:BANDWIDTH=64000\nlow/index.m3u8\n"
                                     "#EXT-X-STREAM-INF:BANDWIDTH=128000\nmid/index.m3u8\n"
                                     "#EXT-X-STREAM-INF:BANDWIDTH=256000\n/high/index.m3u8\n",
                                     "https://h.cn/radio/master.m3u8");
    EXPECT_TRUE(info.segments.empty());
    ASSERT_TRUE(info.variant_url);
    EXPECT_EQ(*info.variant_url, "https://h.cn/high/index.m3u8");
}

// There is no header here, and parsing still runs. The comment line doesn't consume the pending
// STREAM-INF, so "v.m3u8" becomes the variant and only the next URI, "seg.ts", is a segment.
TEST(ParsePlaylist, UriAfterVariantClearsThePendingFlag)
{
    const auto info = parse_playlist("#EXT-X-STREAM-INF:BANDWIDTH=1\n#comment\nv.m3u8\nseg.ts\n", "http://h.cn/m.m3u8");
    ASSERT_TRUE(info.variant_url);
    EXPECT_EQ(*info.variant_url, "http://h.cn/v.m3u8");
    ASSERT_EQ(info.segments.size(), 1u);
    EXPECT_EQ(info.segments[0].url, "http://h.cn/seg.ts");
}

struct DurationCase {
    const char* line;
    float expected;
};

void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.line; }

class TargetDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(TargetDuration, IsParsedAndClamped)
{
    // A segment line follows the tag so the body is an ordinary media playlist.
    const auto info = parse_playlist(std::string(GetParam().line) + "\nseg.ts\n", "http://h.cn/a.m3u8");
    EXPECT_FLOAT_EQ(info.target_duration, GetParam().expected);
}

// Missing or unreadable values fall back to 5: "abc", "nan", "6s", empty, and the lowercase tag.
// Readable values are clamped to [1, 15]: 0.5 and -3 give 1, while 30, 1e3 and the overflowing
// 1e999 give 15. Surrounding spaces, a leading '+' and fractions such as 6.006 are accepted.
INSTANTIATE_TEST_SUITE_P(Cases, TargetDuration,
                         ::testing::Values(DurationCase{"#EXT-X-TARGETDURATION:10", 10.0f},
                                           DurationCase{"#EXT-X-TARGETDURATION:0.5", 1.0f},
                                           DurationCase{"#EXT-X-TARGETDURATION:30", 15.0f},
                                           DurationCase{"#EXT-X-TARGETDURATION:abc", 5.0f},
                                           DurationCase{"#EXT-X-TARGETDURATION:6.006", 6.006f},
                                           DurationCase{"#EXT-X-TARGETDURATION: 7 ", 7.0f},
                                           DurationCase{"#EXT-X-TARGETDURATION:+8", 8.0f},
                                           DurationCase{"#EXT-X-TARGETDURATION:-3", 1.0f},
                                           DurationCase{"#EXT-X-TARGETDURATION:1e3", 15.0f},
                                           DurationCase{"#EXT-X-TARGETDURATION:1e999", 15.0f},
                                           DurationCase{"#EXT-X-TARGETDURATION:nan", 5.0f},
                                           DurationCase{"#EXT-X-TARGETDURATION:6s", 5.0f},
                                           DurationCase{"#EXT-X-TARGETDURATION:", 5.0f},
                                           DurationCase{"#ext-x-targetduration:9", 5.0f}));

// ENDLIST may follow the segments; only the exact uppercase tag sets endlist.
TEST(ParsePlaylist, EndListIsCaseSensitive)
{
    EXPECT_TRUE(parse_playlist("seg.ts\n#EXT-X-ENDLIST\n", "http://h.cn/a.m3u8").endlist);
    EXPECT_FALSE(parse_playlist("seg.ts\n#ext-x-endlist\n", "http://h.cn/a.m3u8").endlist);
}

// The quoted URI attribute gives map_url, resolved against the base directory; the BYTERANGE
// attribute doesn't change it.
TEST(ParsePlaylist, MapTakesTheQuotedUriAndIgnoresTheByteRange)
{
    const auto info = parse_playlist("#EXT-X-MAP:URI=\"init.mp4\",BYTERANGE=\"720@0\"\nseg1.m4s\n",
                                     "http://h.cn/live/index.m3u8");
    ASSERT_TRUE(info.map_url);
    EXPECT_EQ(*info.map_url, "http://h.cn/live/init.mp4");
}

// "a.mp4" is overridden by "/b.mp4". The unquoted "c.mp4" and the map with only BYTERANGE set
// nothing, so the rooted b.mp4 remains.
TEST(ParsePlaylist, LastMapWithUriWinsAndMapsWithoutOneAreIgnored)
{
    const auto info = parse_playlist("#EXT-X-MAP:URI=\"a.mp4\"\n#EXT-X-MAP:URI=\"/b.mp4\"\n#EXT-X-MAP:URI=c.mp4\n"
                                     "#EXT-X-MAP:BYTERANGE=\"1@0\"\n",
                                     "http://h.cn/live/index.m3u8");
    ASSERT_TRUE(info.map_url);
    EXPECT_EQ(*info.map_url, "http://h.cn/b.mp4");
}

// Each segment keeps the init section it was listed under; segments before
// any map have none.
TEST(ParsePlaylist, EverySegmentKeepsTheMapItWasListedUnder)
{
    // s3 follows a map without a URI and so still carries a.mp4 with its 720@0 range. s4 gets
    // b.mp4, whose tag has no BYTERANGE, so it has no range.
    const auto info = parse_playlist("s0.m4s\n#EXT-X-MAP:URI=\"a.mp4\",BYTERANGE=\"720@0\"\ns1.m4s\ns2.m4s\n"
                                     "#EXT-X-MAP:BYTERANGE=\"1@0\"\ns3.m4s\n#EXT-X-MAP:URI=\"/b.mp4\"\ns4.m4s\n",
                                     "http://h.cn/live/index.m3u8");
    ASSERT_EQ(info.segments.size(), 5u);
    EXPECT_FALSE(info.segments[0].map_url);
    for (std::size_t i : {1u, 2u, 3u}) {
        EXPECT_EQ(info.segments[i].map_url, "http://h.cn/live/a.mp4") << i;
        EXPECT_EQ(info.segments[i].map_range, (ByteRange{720, 0})) << i;
    }
    EXPECT_EQ(info.segments[4].map_url, "http://h.cn/b.mp4");
    EXPECT_FALSE(info.segments[4].map_range);
    EXPECT_EQ(info.map_url, "http://h.cn/b.mp4");
}

// KEY, MEDIA-SEQUENCE, a plain comment and I-FRAME-STREAM-INF neither set a variant nor swallow
// the next URI, which stays a segment.
TEST(ParsePlaylist, OtherTagsAndCommentsAreSkipped)
{
    const auto info = parse_playlist("#EXTM3U\n#EXT-X-KEY:METHOD=NONE\n#EXT-X-MEDIA-SEQUENCE:7\n# note\n"
                                     "#EXT-X-I-FRAME-STREAM-INF:URI=\"x\"\nseg7.ts\n",
                                     "http://h.cn/a.m3u8");
    EXPECT_FALSE(info.variant_url);
    ASSERT_EQ(info.segments.size(), 1u);
    EXPECT_EQ(info.segments[0].url, "http://h.cn/seg7.ts");
}

// media_sequence must be a plain decimal that fits in uint64. 2^64-1 fits, even with spaces around
// it. One more, a sign, trailing letters, an empty value or the lowercase tag give nullopt.
TEST(ParsePlaylist, MediaSequenceIsAPlainDecimalNumber)
{
    const struct {
        const char* line;
        std::optional<std::uint64_t> number;
    } cases[] = {
        {"#EXT-X-MEDIA-SEQUENCE:7", 7},
        {"#EXT-X-MEDIA-SEQUENCE: 18446744073709551615 ", 18446744073709551615ULL},
        {"#EXT-X-MEDIA-SEQUENCE:18446744073709551616", std::nullopt},
        {"#EXT-X-MEDIA-SEQUENCE:-1", std::nullopt},
        {"#EXT-X-MEDIA-SEQUENCE:7a", std::nullopt},
        {"#EXT-X-MEDIA-SEQUENCE:", std::nullopt},
        {"#ext-x-media-sequence:7", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto info = parse_playlist(std::string("#EXTM3U\n") + c.line + "\nseg.ts\n", "http://h.cn/a.m3u8");
        EXPECT_EQ(info.media_sequence, c.number) << c.line;
        // A bad sequence tag never stops parsing: the segment after it is still listed.
        EXPECT_EQ(info.segments.size(), 1u) << c.line;
    }
}

TEST(ParsePlaylist, LastLineWithoutNewlineCounts)
{
    // The final line counts even without a closing newline.
    const auto info = parse_playlist("#EXTINF:2,\nlast.ts", "http://h.cn/a.m3u8");
    ASSERT_EQ(info.segments.size(), 1u);
    EXPECT_EQ(info.segments[0].url, "http://h.cn/last.ts");
}

TEST(ParsePlaylist, AbsurdlyLongLinesAreSkipped)
{
    std::string text = "#EXT-X-TARGETDURATION:4\n";
    // kPlaylistLineLimit + 1 characters is one too many, so the whole line is dropped rather than
    // becoming a segment, and the next URI is still read.
    text += std::string(kPlaylistLineLimit + 1, 'a') + "\n";
    text += "ok.ts\n";
    const auto info = parse_playlist(text, "http://h.cn/a.m3u8");
    ASSERT_EQ(info.segments.size(), 1u);
    EXPECT_EQ(info.segments[0].url, "http://h.cn/ok.ts");
}

TEST(ParsePlaylist, SegmentListIsBoundedWhateverTheBodyExpandsTo)
{
    // A long base URL and millions of one-byte URI lines must not expand
    // into gigabytes of resolved text.
    const std::string base = "http://h.cn/" + std::string(60000, 'p') + "/a.m3u8";
    std::string text;
    for (int i = 0; i < 400000; ++i)
        text += "x\n";
    const auto info = parse_playlist(text, base);
    std::size_t total = 0;
    for (const auto& s : info.segments)
        total += s.url.size();
    // The parser stops adding segments at the byte limit but keeps those before it, hence the
    // non-empty check below.
    EXPECT_LE(total, kPlaylistSegmentBytesLimit);
    EXPECT_FALSE(info.segments.empty());
}

// Durations come from EXTINF whether or not a title follows the comma, and -1 is kept as is.
// DISCONTINUITY marks only the next segment. The map's "720@0" gives map_range.
TEST(ParsePlaylist, SegmentsCarryTheirDurationRangeAndDiscontinuity)
{
    const auto info = parse_playlist("#EXTM3U\n#EXT-X-TARGETDURATION:4\n"
                                     "#EXT-X-MAP:URI=\"all.mp4\",BYTERANGE=\"720@0\"\n"
                                     "#EXTINF:3.96,title\n#EXT-X-BYTERANGE:1000@720\nall.mp4\n"
                                     "#EXTINF:4,\n#EXT-X-BYTERANGE:500\nall.mp4\n"
                                     "#EXT-X-DISCONTINUITY-SEQUENCE:3\n#EXTINF:2.5\nnext.ts\n"
                                     "#EXT-X-DISCONTINUITY\n#EXTINF:-1,Station\n#EXT-X-BYTERANGE:x@1\nother.ts\n",
                                     "http://h.cn/a/index.m3u8");
    ASSERT_EQ(info.segments.size(), 4u);
    ASSERT_TRUE(info.map_range);
    EXPECT_EQ(*info.map_range, (ByteRange{720, 0}));
    // ByteRange is {length, offset}. "1000@720" gives {1000, 720}, and "500" with no offset starts
    // where that one ended: 720 + 1000 = 1720.
    const struct {
        std::optional<float> duration;
        std::optional<ByteRange> range;
        bool discontinuity;
    } expected[] = {
        {3.96f, ByteRange{1000, 720}, false},
        {4.0f, ByteRange{500, 1720}, false},  // follows the previous range
        {2.5f, std::nullopt, false},          // the sequence tag is no discontinuity
        {-1.0f, std::nullopt, true},          // an unreadable range is none
    };
    for (std::size_t i = 0; i < info.segments.size(); ++i) {
        EXPECT_EQ(info.segments[i].duration, expected[i].duration) << i;
        EXPECT_EQ(info.segments[i].range, expected[i].range) << i;
        EXPECT_EQ(info.segments[i].discontinuity, expected[i].discontinuity) << i;
    }
}

// A key applies to every segment after it until the next key; METHOD=NONE
// ends encryption. What the method is called is kept, short and printable.
TEST(ParsePlaylist, SegmentsCarryTheKeyMethodInForce)
{
    // The literal is split after "\x01" because a hex escape would otherwise take the following
    // hex digit 'A' into the escape. A KEY without METHOD leaves the method in force, attribute
    // order doesn't matter, and SESSION-KEY changes nothing.
    const auto info = parse_playlist(
        "#EXTM3U\n#EXTINF:2,\nclear.ts\n"
        "#EXT-X-KEY:METHOD=AES-128,URI=\"https://k.cn/key?id=1\",IV=0x0000000000000000000000000000000A\n"
        "#EXTINF:2,\na.ts\n#EXTINF:2,\nb.ts\n"
        "#EXT-X-KEY:METHOD=NONE\n#EXTINF:2,\nclear2.ts\n"
        "#EXT-X-KEY:URI=\"k2\",METHOD=SAMPLE-AES,KEYFORMAT=\"identity\"\n#EXTINF:2,\nc.ts\n"
        "#EXT-X-KEY:KEYFORMAT=\"x\"\n#EXTINF:2,\nd.ts\n"  // no method: the key stays
        "#EXT-X-KEY:METHOD=\x01" "AES-256-WITH-A-NAME-FAR-TOO-LONG-TO-SHOW\n#EXTINF:2,\ne.ts\n"
        "#EXT-X-SESSION-KEY:METHOD=AES-128,URI=\"s\"\n#EXTINF:2,\nf.ts\n",
        "http://h.cn/a/index.m3u8");
    // The control byte shows as '?' and the name is cut to 32 characters: '?' plus 31 of the name.
    // f.ts keeps that method because SESSION-KEY is not a KEY.
    const char* expected[] = {"",           "AES-128",    "AES-128",
                              "",           "SAMPLE-AES", "SAMPLE-AES",
                              "?AES-256-WITH-A-NAME-FAR-TOO-LON", "?AES-256-WITH-A-NAME-FAR-TOO-LON"};
    ASSERT_EQ(info.segments.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(info.segments[i].encryption, expected[i]) << info.segments[i].url;
}

// A list of stream addresses is no media playlist: its entries carry no
// duration, or -1.
TEST(ParsePlaylist, OnlyMediaPlaylistsHaveSegmentDurations)
{
    // A duration of 0 counts as a segment duration, but -1 doesn't. A bare URL, or a header over a
    // nested playlist URL, has none.
    const struct {
        const char* text;
        bool durations;
    } cases[] = {
        {"http://radio.cn/live.mp3\n", false},
        {"#EXTM3U\n#EXTINF:-1,Radio\nhttp://radio.cn/live.mp3\n", false},
        {"#EXTM3U\nhttp://radio.cn/hls/index.m3u8\n", false},
        {"#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXTINF:6,\ns1.ts\n", true},
        {"#EXTM3U\n#EXTINF:0,\ns1.ts\n", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(has_segment_durations(parse_playlist(c.text, "http://h.cn/a.m3u")), c.durations) << c.text;
}

TEST(LiveStartIndex, StartsThreeTargetDurationsFromTheEnd)
{
    // Builds a PlaylistInfo whose segments differ only in duration, so only the target and the
    // durations drive live_start_index.
    auto playlist = [](float target, std::vector<std::optional<float>> durations) {
        PlaylistInfo p;
        p.target_duration = target;
        for (auto d : durations)
            p.segments.push_back(MediaSegment{"s", d, std::nullopt, false, {}, {}, {}});
        return p;
    };
    // 296 segments of 2 s, target 2: the last three.
    EXPECT_EQ(live_start_index(playlist(2, std::vector<std::optional<float>>(296, 2.0f))), 293u);
    // Shorter segments than the target: as many as fill three targets.
    EXPECT_EQ(live_start_index(playlist(6, std::vector<std::optional<float>>(10, 4.0f))), 5u);
    // Shorter than three targets in all: from the first.
    EXPECT_EQ(live_start_index(playlist(6, {6.0f, 6.0f})), 0u);
    // Segments without a duration count as a target.
    EXPECT_EQ(live_start_index(playlist(5, {std::nullopt, std::nullopt, std::nullopt, std::nullopt})), 1u);
    // With no segments the start is 0.
    EXPECT_EQ(live_start_index(playlist(5, {})), 0u);
}

TEST(ShortestFloatText, PrintsTheShortestDecimal)
{
    // Whole values print without a decimal point, and 6.006f prints as "6.006", not its longer
    // exact binary expansion.
    EXPECT_EQ(shortest_float_text(6.0f), "6");
    EXPECT_EQ(shortest_float_text(6.006f), "6.006");
    EXPECT_EQ(shortest_float_text(15.0f), "15");
    EXPECT_EQ(shortest_float_text(1.5f), "1.5");
    EXPECT_EQ(shortest_float_text(10.0f), "10");
}

}  // namespace
}  // namespace korvane
