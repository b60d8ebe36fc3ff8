#include "base/panic.h"
#include "support/windows_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>
#include <thread>

using korvane::testing::read_text;
using korvane::testing::ScopedEnvW;

namespace {

// A data folder named after the running test alone: a death test's child
// runs the test body again up to the statement and must find the folder its
// parent reads.
struct TestDataFolder {
    TestDataFolder()
    {
        std::filesystem::create_directories(log.parent_path());
        std::filesystem::remove(log);
    }
    ~TestDataFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static std::filesystem::path folder_for_test()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        return std::filesystem::path(temp) / (L"korvane-panic 数据 " + std::wstring(name.begin(), name.end()));
    }

    std::filesystem::path dir = folder_for_test();
    ScopedEnvW env{L"LOCALAPPDATA", dir.native()};
    std::filesystem::path log = dir / L"KORVANE Native" / L"korvane.log";
};

volatile int* volatile null_pointer = nullptr;

void read_through_null() { [[maybe_unused]] int v = *null_pointer; }

struct FatalCase {
    const char* name;
    std::function<void()> fail;
    const char* first_line;  // what the line holding the time starts with after "] "
    const char* message;     // how the second line starts
};

class FatalErrorHook : public ::testing::TestWithParam<FatalCase> {};

}  // namespace

TEST_P(FatalErrorHook, LogsTwoLinesAndEndsWithAFailureStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FatalCase& c = GetParam();
    TestDataFolder f;
    EXPECT_EXIT(
        {
            korvane::install_fatal_error_hook();
            c.fail();
        },
        ::testing::ExitedWithCode(134), "^$");
    const std::string text = read_text(f.log);
    const std::size_t first_end = text.find('\n');
    ASSERT_NE(first_end, std::string::npos) << text;
    const std::string first = text.substr(0, first_end);
    const std::string second = text.substr(first_end + 1);
    EXPECT_EQ(first.substr(0, 1), "[") << text;
    EXPECT_EQ(first.substr(9, 2 + std::strlen(c.first_line)), std::string("] ") + c.first_line) << text;
    EXPECT_TRUE(first.ends_with(':')) << text;
    EXPECT_TRUE(second.starts_with(c.message)) << text;
    EXPECT_EQ(second.find('\n'), second.size() - 1) << text;  // exactly two lines
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FatalErrorHook,
    ::testing::Values(
        FatalCase{"AccessViolation", read_through_null, "PANIC fatal exception at <exception>:0:0:",
                  "access violation (0xC0000005) at "},
        FatalCase{"AccessViolationOnAWorkerThread", [] { std::thread(read_through_null).join(); },
                  "PANIC fatal exception at <exception>:0:0:", "access violation (0xC0000005) at "},
        FatalCase{"Terminate", [] { std::terminate(); }, "PANIC fatal error at ", "uncaught exception"},
        FatalCase{"UncaughtExceptionOnAWorkerThread",
                  [] { std::thread([] { throw std::runtime_error("worker gave up"); }).join(); },
                  "PANIC fatal error at ", "uncaught exception: worker gave up"},
        FatalCase{"FailedCheck", [] { KORVANE_CHECK(1 + 1 == 3, "arithmetic broke"); },
                  "PANIC fatal error at ", "arithmetic broke"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

TEST(FatalErrorHook, FailedCheckNamesItsPlace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestDataFolder f;
    EXPECT_EXIT(
        {
            korvane::install_fatal_error_hook();
            KORVANE_CHECK(false, "stop");
        },
        ::testing::ExitedWithCode(134), "^$");
    EXPECT_NE(read_text(f.log).find("panic_windows_test.cpp:"), std::string::npos) << read_text(f.log);
}
