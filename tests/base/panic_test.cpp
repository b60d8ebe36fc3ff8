#include "base/panic.h"
#include "support/data_folder.h"

#include <gtest/gtest.h>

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
