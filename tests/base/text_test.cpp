/*
 * Checks the UTF-8 validator on well-formed and malformed text, and that the ASCII case helpers
 * change and compare only ASCII letters, leaving every other byte as it is.
 */
#include "base/ascii.h"
#include "base/utf8_check.h"

#include <gtest/gtest.h>

using namespace korvane;

TEST(Utf8, ValidatesWellFormedText)
{
    EXPECT_TRUE(is_valid_utf8(""));
    EXPECT_TRUE(is_valid_utf8("北京 abc \xF0\x9F\x98\x80"));
    for (const char* bad : {"\x80", "\xC3", "\xC3\x28", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                            "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF"})
        EXPECT_FALSE(is_valid_utf8(bad)) << bad;
}

TEST(AsciiCase, MapsOnlyAsciiLetters)
{
    EXPECT_EQ(ascii_lower("AbC.M3U8 É"), "abc.m3u8 É");
    EXPECT_TRUE(equals_ignoring_ascii_case("NeWs", "news"));
    EXPECT_FALSE(equals_ignoring_ascii_case("news", "new"));
    // É and é differ only outside ASCII, so they stay unequal.
    EXPECT_FALSE(equals_ignoring_ascii_case("É", "é"));
}
