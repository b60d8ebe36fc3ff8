#include "base/log.h"
#include "base/panic.h"
#include "support/data_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

using korvane::testing::DataFolder;
using korvane::testing::read_text;

using PanicDeathTest = ::testing::Test;

TEST_F(PanicDeathTest, FailedCheckLogsPlaceAndMessageThenEnds)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    DataFolder f;
    EXPECT_EXIT(
        {
            korvane::install_fatal_error_hook();
            KORVANE_CHECK(1 + 1 == 3, "arithmetic broke");
        },
        ::testing::ExitedWithCode(134), "^$");
    const std::string text = read_text(f.log);
    EXPECT_NE(text.find("] PANIC fatal error at "), std::string::npos) << text;
    EXPECT_NE(text.find("panic_test.cpp:"), std::string::npos) << text;
    EXPECT_NE(text.find(":\narithmetic broke\n"), std::string::npos) << text;
}

TEST_F(PanicDeathTest, UncaughtExceptionOnAnyThreadIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    DataFolder f;
    EXPECT_EXIT(
        {
            korvane::install_fatal_error_hook();
            std::thread([] { throw std::runtime_error("worker gave up"); }).join();
        },
        ::testing::ExitedWithCode(134), "^$");
    const std::string text = read_text(f.log);
    EXPECT_NE(text.find("PANIC fatal error at "), std::string::npos) << text;
    EXPECT_NE(text.find(":\nuncaught exception: worker gave up\n"), std::string::npos) << text;
}

TEST_F(PanicDeathTest, FatalSignalLineLandsWhereTheLogGoes)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    // LOCALAPPDATA that is not UTF-8 counts as unset for the log, and so for
    // the crash line too.
    TempDir xdg;
    ScopedEnv local("LOCALAPPDATA", std::string("/no-such-place/\xff\xfe"));
    ScopedEnv xdg_env("XDG_DATA_HOME", xdg.path().string());
    const std::filesystem::path folder = xdg.path() / "KORVANE Native";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(korvane::log_file_path(), folder / "korvane.log");

    EXPECT_EXIT(
        {
            korvane::install_fatal_error_hook();
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(134), "^$");
    const std::string text = read_text(folder / "korvane.log");
    EXPECT_NE(text.find("] PANIC fatal signal at <signal>:0:0:\nsignal " + std::to_string(SIGSEGV) + "\n"),
              std::string::npos)
        << text;
}

TEST_F(PanicDeathTest, AMessageCannotForgeLogLines)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    DataFolder f;
    EXPECT_EXIT(
        {
            korvane::install_fatal_error_hook();
            KORVANE_CHECK(false, "bad\n[00:00:00] PANIC forged\x1b[2J");
        },
        ::testing::ExitedWithCode(134), "^$");
    const auto lines = f.log_lines();
    ASSERT_EQ(lines.size(), 2u) << read_text(f.log);
    EXPECT_TRUE(lines[0].starts_with("PANIC fatal error at ")) << lines[0];
    EXPECT_EQ(lines[1], "bad\\n[00:00:00] PANIC forged\\x1b[2J");
}
