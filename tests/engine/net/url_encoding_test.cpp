/*
 * Checks percent_encode_url against a table of typed URLs and the forms expected to be sent, as
 * one parameterised test per case. Each case also feeds the expected form back in, so the encoding
 * must leave its own output unchanged. The cases expect existing %XX escapes, lone percent signs
 * and reserved characters to stay raw, and only path, query and fragment to change, not the
 * authority.
 */
#include "engine/net/url_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

struct EncodeCase {
    const char* name;
    std::string typed;
    std::string sent;
};

// Gives gtest the case's name to print when a case fails, instead of a dump of the struct's bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class PercentEncodeUrl : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncodeUrl, EncodesWhatMayNotStandRaw)
{
    const EncodeCase& c = GetParam();
    EXPECT_EQ(percent_encode_url(c.typed), c.sent);
    // Sending the sent form again changes nothing.
    EXPECT_EQ(percent_encode_url(c.sent), c.sent);
}

// The last argument names each generated test after its case, so the names must stay unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentEncodeUrl,
    ::testing::Values(
        EncodeCase{"SpaceInPath", "http://host/my station.mp3", "http://host/my%20station.mp3"},
        EncodeCase{"EncodedSpaceIsKept", "http://host/my%20station.mp3", "http://host/my%20station.mp3"},
        EncodeCase{"LonePercentIsKept", "http://host/100%.mp3?v=5%", "http://host/100%.mp3?v=5%"},
        EncodeCase{"SpacesInQueryAndFragment", "http://host/a b?x=c d&y=e+f#g h",
                   "http://host/a%20b?x=c%20d&y=e+f#g%20h"},
        EncodeCase{"NonAsciiAsUtf8Bytes", "http://host/电台/中国之声.mp3",
                   "http://host/%E7%94%B5%E5%8F%B0/%E4%B8%AD%E5%9B%BD%E4%B9%8B%E5%A3%B0.mp3"},
        EncodeCase{"CharactersOutsideTheUriSet", "http://host/a\"<>\\^`{|}.mp3",
                   "http://host/a%22%3C%3E%5C%5E%60%7B%7C%7D.mp3"},
        EncodeCase{"ControlCharacters", "http://host/a\tb\x7F" "c\x01",
                   "http://host/a%09b%7Fc%01"},
        EncodeCase{"ReservedAndUnreservedStayRaw",
                   "https://host:8000/a-b_c.d~e/;f=g,h!$&'()*+:@[x]?q=/a?b&c=%2F#frag/?",
                   "https://host:8000/a-b_c.d~e/;f=g,h!$&'()*+:@[x]?q=/a?b&c=%2F#frag/?"},
        EncodeCase{"AuthorityIsLeftAlone", "http://user name@电台.cn:80/a b", "http://user name@电台.cn:80/a%20b"},
        EncodeCase{"IpLiteral", "http://[::1]:8080/a b", "http://[::1]:8080/a%20b"},
        EncodeCase{"QueryRightAfterTheAuthority", "http://host?a b", "http://host?a%20b"},
        EncodeCase{"NothingAfterTheAuthority", "http://host", "http://host"},
        EncodeCase{"WithoutScheme", "host/a b", "host/a%20b"},
        EncodeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
