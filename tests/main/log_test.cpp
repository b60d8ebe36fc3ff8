#include "main/data_folder.h"
#include "main/log.h"
#include "main/mask_url.h"
#include "main/panic.h"
#include "temp_env.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

std::string read_file(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LogFolder {
    TempDir dir;
    ScopedEnv env{"LOCALAPPDATA", dir.path().string()};
    std::filesystem::path folder = dir.path() / "KORVANE Native";
    std::filesystem::path log = folder / "korvane.log";
};

}  // namespace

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
    LogFolder f;
    korvane::log_line("启动");
    EXPECT_FALSE(std::filesystem::exists(f.folder));

    std::filesystem::create_directories(f.folder);
    korvane::log_line("启动");
    korvane::log_line("two\nlines");
    const std::string text = read_file(f.log);
    ASSERT_EQ(text.size(), std::string("[00:00:00] 启动\n[00:00:00] two\nlines\n").size());
    EXPECT_EQ(text[0], '[');
    EXPECT_EQ(text.substr(9, 2), "] ");
    EXPECT_EQ(text.substr(11, 7), "启动\n");
    EXPECT_EQ(text.substr(text.size() - 10), "two\nlines\n");
}

TEST(Log, TrimDeletesOnlyALogLargerThanTheLimit)
{
    LogFolder f;
    std::filesystem::create_directories(f.folder);
    for (const auto& [size, kept] : {std::pair{524288u, true}, std::pair{524289u, false}}) {
        std::ofstream(f.log, std::ios::binary) << std::string(size, 'x');
        korvane::trim_log();
        EXPECT_EQ(std::filesystem::exists(f.log), kept) << size;
    }
    korvane::trim_log();  // no file: nothing happens
    EXPECT_FALSE(std::filesystem::exists(f.log));
}

TEST(DataFolder, FollowsTheEnvironment)
{
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    ScopedEnv home("HOME", "/home/listener");
    {
        ScopedEnv local("LOCALAPPDATA", "/local");
        EXPECT_EQ(korvane::data_folder(), std::filesystem::path("/local/KORVANE Native"));
    }
    {
        ScopedEnv local("LOCALAPPDATA", "");
        EXPECT_EQ(korvane::data_folder(), std::filesystem::path("KORVANE Native"));
    }
    {
        ScopedEnv local("LOCALAPPDATA", std::string("/bad\xff"));
        EXPECT_EQ(korvane::data_folder(), std::filesystem::path("/xdg/KORVANE Native"));
    }
    ScopedEnv local("LOCALAPPDATA", std::nullopt);
    EXPECT_EQ(korvane::data_folder(), std::filesystem::path("/xdg/KORVANE Native"));
    {
        ScopedEnv xdg_empty("XDG_DATA_HOME", "");
        EXPECT_EQ(korvane::data_folder(), std::filesystem::path("/home/listener/.local/share/KORVANE Native"));
        ScopedEnv no_home("HOME", std::nullopt);
        EXPECT_EQ(korvane::data_folder(), std::filesystem::path("./KORVANE Native"));
    }
}

TEST(MaskUrl, HidesQueryValuesAndPasswords)
{
    struct Case {
        const char* url;
        const char* masked;
    };
    for (const Case& c : {
             Case{"http://a.example/live.m3u8", "http://a.example/live.m3u8"},
             Case{"https://a.example/x.m3u8?key=abc&sig=123", "https://a.example/x.m3u8?key=***&sig=***"},
             Case{"http://u:pw@h.example:8000/s?t", "http://u:***@h.example:8000/s?t"},
             Case{"http://user@h.example/s", "http://user@h.example/s"},
             Case{"http://h.example/a?x=1#frag", "http://h.example/a?x=***#frag"},
             Case{"not a url", "not a url"},
         }) {
        EXPECT_EQ(korvane::mask_url(c.url), c.masked) << c.url;
    }
}

using PanicDeathTest = ::testing::Test;

TEST_F(PanicDeathTest, FailedCheckLogsPlaceAndMessageThenEnds)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    LogFolder f;
    std::filesystem::create_directories(f.folder);
    EXPECT_EXIT(
        {
            korvane::install_fatal_error_hook();
            KORVANE_CHECK(1 + 1 == 3, "arithmetic broke");
        },
        ::testing::ExitedWithCode(134), "^$");
    const std::string text = read_file(f.log);
    EXPECT_NE(text.find("] PANIC fatal error at "), std::string::npos) << text;
    EXPECT_NE(text.find("log_test.cpp:"), std::string::npos) << text;
    EXPECT_NE(text.find(":\narithmetic broke\n"), std::string::npos) << text;
}

TEST_F(PanicDeathTest, UncaughtExceptionOnAnyThreadIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    LogFolder f;
    std::filesystem::create_directories(f.folder);
    EXPECT_EXIT(
        {
            korvane::install_fatal_error_hook();
            std::thread([] { throw std::runtime_error("worker gave up"); }).join();
        },
        ::testing::ExitedWithCode(134), "^$");
    const std::string text = read_file(f.log);
    EXPECT_NE(text.find("PANIC fatal error at "), std::string::npos) << text;
    EXPECT_NE(text.find(":\nuncaught exception: worker gave up\n"), std::string::npos) << text;
}
