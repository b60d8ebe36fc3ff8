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
    ASSERT_EQ(text.size(), std::string("[00:00:00] 启动\n[00:00:00] two\nlines\n").size());
    EXPECT_EQ(text[0], '[');
    EXPECT_EQ(text.substr(9, 2), "] ");
    EXPECT_EQ(text.substr(11, 7), "启动\n");
    EXPECT_EQ(text.substr(text.size() - 10), "two\nlines\n");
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
