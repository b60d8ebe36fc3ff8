#include "base/log.h"
#include "support/windows_env.h"

#include <gtest/gtest.h>

#include <fstream>

using korvane::testing::DataFolderW;
using korvane::testing::read_text;

namespace {

// Data folders under LOCALAPPDATA values that differ only in their names.
class LogInDataFolder : public ::testing::TestWithParam<const wchar_t*> {};

}  // namespace

TEST_P(LogInDataFolder, WritesUtf8LinesWithLineFeedsOnly)
{
    DataFolderW f(GetParam());
    ASSERT_EQ(korvane::log_file_path(), f.log);
    korvane::log_line("启动");
    korvane::log_line("two\nlines");
    const std::string text = read_text(f.log);
    // A line break inside a text is escaped: one text, one line.
    ASSERT_EQ(text.size(), std::string("[00:00:00] 启动\n[00:00:00] two\\nlines\n").size()) << text;
    EXPECT_EQ(text[0], '[');
    EXPECT_EQ(text.substr(9, 2), "] ");
    EXPECT_EQ(text.substr(11, 7), "启动\n");
    EXPECT_EQ(text.substr(text.size() - 11), "two\\nlines\n");
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_P(LogInDataFolder, NeverCreatesTheFolder)
{
    DataFolderW f(GetParam());
    std::filesystem::remove_all(f.folder);
    korvane::log_line("启动");
    EXPECT_FALSE(std::filesystem::exists(f.folder));
}

TEST_P(LogInDataFolder, TrimDeletesOnlyALogLargerThanTheLimitBeforeTheFirstLine)
{
    DataFolderW f(GetParam());
    for (const auto& [size, kept] : {std::pair{524288u, true}, std::pair{524289u, false}}) {
        std::ofstream(f.log, std::ios::binary) << std::string(size, 'x');
        korvane::trim_log();
        EXPECT_EQ(std::filesystem::exists(f.log), kept) << size;
    }
    korvane::trim_log();  // no file: nothing happens
    korvane::log_line("启动");
    EXPECT_EQ(f.log_lines(), std::vector<std::string>{"启动"});
}

TEST_P(LogInDataFolder, TrimLeavesALogThatIsOpenElsewhereAlone)
{
    DataFolderW f(GetParam());
    std::ofstream(f.log, std::ios::binary) << std::string(600 * 1024, 'x');
    // Another instance holds the log open without letting it be deleted.
    const HANDLE other = CreateFileW(f.log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    korvane::trim_log();  // the error is ignored
    CloseHandle(other);
    EXPECT_EQ(std::filesystem::file_size(f.log), 600u * 1024);
}

INSTANTIATE_TEST_SUITE_P(Folders, LogInDataFolder,
                         ::testing::Values(L"", L" 收音机 (电台) & 100%"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             return std::string(info.index == 0 ? "Plain" : "Chinese");
                         });
