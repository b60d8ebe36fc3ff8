/*
 * Checks korvane's locale-independent Unicode case mapping and white-space trimming on UTF-8
 * std::strings, including mappings whose output length differs from the input's.
 */
#include "core/text.h"

#include <gtest/gtest.h>

using namespace korvane;

TEST(UnicodeCase, MapsFullyAndWithoutLocale)
{
    EXPECT_EQ(unicode_lower("BeiJing 北京"), "beijing 北京");
    EXPECT_EQ(unicode_lower("ΟΔΟΣ"), "οδος");  // final sigma
    EXPECT_EQ(unicode_lower("İ"), "i\xCC\x87");
    EXPECT_EQ(unicode_lower("\xE2\x84\xAA"), "k");
    EXPECT_EQ(unicode_upper("mp3"), "MP3");
    EXPECT_EQ(unicode_upper("aac+"), "AAC+");
    // Full upper-casing expands ß into two letters, so the result is longer than the input.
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
