#include "base/data_folder.h"
#include "support/windows_env.h"

#include <gtest/gtest.h>

using korvane::testing::ScopedEnvW;

namespace {

struct FolderCase {
    const char* name;
    std::optional<std::wstring> local_app_data;
    std::wstring folder;
};

class DataFolderFromLocalAppData : public ::testing::TestWithParam<FolderCase> {};

}  // namespace

TEST_P(DataFolderFromLocalAppData, FollowsTheVariableInUtf16)
{
    const FolderCase& c = GetParam();
    ScopedEnvW local(L"LOCALAPPDATA", c.local_app_data);
    EXPECT_EQ(korvane::data_folder().native(), c.folder);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DataFolderFromLocalAppData,
    ::testing::Values(
        FolderCase{"Plain", L"C:\\Users\\listener\\AppData\\Local", L"C:\\Users\\listener\\AppData\\Local\\KORVANE Native"},
        FolderCase{"Chinese", L"D:\\用户\\收音机 数据", L"D:\\用户\\收音机 数据\\KORVANE Native"},
        FolderCase{"OutsideTheBasicPlane", L"C:\\\xD83D\xDCFB", L"C:\\\xD83D\xDCFB\\KORVANE Native"},
        FolderCase{"Empty", L"", L"KORVANE Native"},
        FolderCase{"Unset", std::nullopt, L".\\KORVANE Native"},
        FolderCase{"UnpairedHighSurrogate", L"C:\\bad\xD800", L".\\KORVANE Native"},
        FolderCase{"UnpairedLowSurrogate", L"C:\\\xDC00x", L".\\KORVANE Native"},
        FolderCase{"SwappedSurrogates", L"C:\\\xDCFB\xD83D", L".\\KORVANE Native"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });
