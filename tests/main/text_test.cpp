#include "main/text.h"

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

TEST(UnicodeCase, MapsFullyAndWithoutLocale)
{
    EXPECT_EQ(unicode_lower("BeiJing 北京"), "beijing 北京");
    EXPECT_EQ(unicode_lower("ΟΔΟΣ"), "οδος");  // final sigma
    EXPECT_EQ(unicode_lower("İ"), "i\xCC\x87");
    EXPECT_EQ(unicode_lower("\xE2\x84\xAA"), "k");
    EXPECT_EQ(unicode_upper("mp3"), "MP3");
    EXPECT_EQ(unicode_upper("aac+"), "AAC+");
    EXPECT_EQ(unicode_upper("straße"), "STRASSE");
    EXPECT_EQ(unicode_lower(""), "");
}

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEnds)
{
    EXPECT_EQ(trim_white_space("  a b \t\n"), "a b");
    EXPECT_EQ(trim_white_space("\xE3\x80\x80名字\xC2\xA0"), "名字");  // ideographic and no-break space
    EXPECT_EQ(trim_white_space(" \xE3\x80\x80 "), "");
    EXPECT_EQ(trim_white_space("x"), "x");
    EXPECT_EQ(trim_white_space("北"), "北");
}

TEST(AsciiCase, MapsOnlyAsciiLetters)
{
    EXPECT_EQ(ascii_lower("AbC.M3U8 É"), "abc.m3u8 É");
    EXPECT_TRUE(equals_ignoring_ascii_case("NeWs", "news"));
    EXPECT_FALSE(equals_ignoring_ascii_case("news", "new"));
    EXPECT_FALSE(equals_ignoring_ascii_case("É", "é"));
}
