#include "base/log.h"
#include "base/data_folder.h"
#include "support/data_folder.h"

#include <gtest/gtest.h>

#include <fstream>

using korvane::testing::DataFolder;
using korvane::testing::read_text;

TEST(LogTime, FormatsTimeOfDayInUtc)
{
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "00:00:00"}, Case{86399, "23:59:59"}, Case{86400, "00:00:00"},
                          Case{-5, "00:00:00"}, Case{3600 * 13 + 60 * 7 + 9, "13:07:09"},
                          Case{1781481600 + 45296, "12:34:56"}}) {
        EXPECT_EQ(korvane::log_time_text(c.seconds), c.text) << c.seconds;
    }
}

TEST(Log, AppendsOneLinePerCallWithoutCreatingTheFolder)
{
    DataFolder f;
    std::filesystem::remove_all(f.folder);
    korvane::log_line("启动");
    EXPECT_FALSE(std::filesystem::exists(f.folder));

    std::filesystem::create_directories(f.folder);
    korvane::log_line("启动");
    korvane::log_line("two\nlines");
    const std::string text = read_text(f.log);
    ASSERT_EQ(text.size(), std::string("[00:00:00] 启动\n[00:00:00] two\\nlines\n").size());
    EXPECT_EQ(text[0], '[');
    EXPECT_EQ(text.substr(9, 2), "] ");
    EXPECT_EQ(text.substr(11, 7), "启动\n");
    EXPECT_EQ(text.substr(text.size() - 11), "two\\nlines\n") << "a line feed in the text starts no line";
}

TEST(LogSafeText, EscapesEveryControlCharacterAndInvalidByte)
{
    struct Case {
        const char* what;
        std::string text;
        std::string logged;
    };
    for (const Case& c : {
             Case{"plain text", "播放请求 http://a/b?x=\\y", "播放请求 http://a/b?x=\\y"},
             Case{"forged line", "http://a/\n[00:00:00] PANIC forged", "http://a/\\n[00:00:00] PANIC forged"},
             Case{"carriage return and tab", "a\r\tb", "a\\r\\tb"},
             Case{"terminal sequence", "\x1b[31mred", "\\x1b[31mred"},
             Case{"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
             Case{"C1 control (CSI)", "a\xC2\x9B" "31m", "a\\u009b31m"},
             Case{"NEL", "a\xC2\x85" "b", "a\\u0085b"},
             Case{"no-break space stays", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
             Case{"invalid bytes", "a\xFF\xC3(b", "a\\xff\\xc3(b"},
             Case{"cut-off sequence at the end", "a\xE5\x8C", "a\\xe5\\x8c"},
             Case{"four-byte character stays", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
         }) {
        EXPECT_EQ(korvane::log_safe_text(c.text), c.logged) << c.what;
    }
}

TEST(Log, ALineWithDetailSpansExactlyTwoLines)
{
    DataFolder f;
    korvane::log_line_with_detail("head\nx", "detail\n[00:00:00] forged");
    EXPECT_EQ(f.log_lines(), (std::vector<std::string>{"head\\nx", "detail\\n[00:00:00] forged"}));
}

TEST(Log, TrimDeletesOnlyALogLargerThanTheLimit)
{
    DataFolder f;
    for (const auto& [size, kept] : {std::pair{524288u, true}, std::pair{524289u, false}}) {
        std::ofstream(f.log, std::ios::binary) << std::string(size, 'x');
        korvane::trim_log();
        EXPECT_EQ(std::filesystem::exists(f.log), kept) << size;
    }
    korvane::trim_log();  // no file: nothing happens
    EXPECT_FALSE(std::filesystem::exists(f.log));
}
