#include "core/data/settings_file.h"
#include "base/file_io.h"
#include "support/windows_env.h"

#include <gtest/gtest.h>

#include <functional>

using korvane::Saved;
using korvane::testing::DataFolderW;
using korvane::testing::read_text;

namespace {

Saved sample(std::int32_t volume)
{
    Saved s;
    s.favs = {"cnr:中国之声"};
    s.links = {{"我的 \"电台\"", "http://127.0.0.1:1/流.m3u8"}};
    s.recents = {"cnr:经济之声", "link:http://127.0.0.1:1/流.m3u8"};
    s.volume = volume;
    s.autostart = true;
    s.autoplay = false;
    s.resume = true;
    s.shuffle = false;
    s.skip = true;
    return s;
}

// The file's identity: which file the name refers to, not what it holds.
std::pair<DWORD, std::uint64_t> file_identity(const std::filesystem::path& path)
{
    const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    EXPECT_TRUE(ok) << path;
    return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

std::vector<std::filesystem::path> folder_entries(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

// LOCALAPPDATA values that differ only in their names.
class StateFileInDataFolder : public ::testing::TestWithParam<const wchar_t*> {};

}  // namespace

TEST_P(StateFileInDataFolder, SaveCreatesTheFolderAndReadsBack)
{
    DataFolderW f(GetParam());
    std::filesystem::remove_all(f.folder);
    ASSERT_EQ(korvane::state_file_path(), f.state);
    korvane::write_saved(sample(55));
    EXPECT_EQ(read_text(f.state), korvane::saved_text(sample(55)));
    EXPECT_EQ(korvane::load_saved(), sample(55));
    EXPECT_EQ(folder_entries(f.folder), std::vector<std::filesystem::path>{L"state.json"});
}

TEST_P(StateFileInDataFolder, SaveReplacesTheFileWithANewOneInOneStep)
{
    DataFolderW f(GetParam());
    korvane::write_saved(sample(10));
    const auto before = file_identity(f.state);
    korvane::write_saved(sample(20));
    // A new file took the old one's name: the old one was never rewritten
    // in place, so a reader saw either the whole old text or the whole new.
    EXPECT_NE(file_identity(f.state), before);
    EXPECT_EQ(korvane::load_saved(), sample(20));
    EXPECT_EQ(folder_entries(f.folder), std::vector<std::filesystem::path>{L"state.json"});
}

TEST_P(StateFileInDataFolder, FailedSaveLeavesTheOldFileWhole)
{
    struct Blocker {
        const char* name;
        std::function<HANDLE(const std::filesystem::path& state)> block;  // returns a handle to close, or none
    };
    const Blocker blockers[] = {
        {"state.json held open without sharing deletion",
         [](const std::filesystem::path& state) {
             return CreateFileW(state.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
         }},
        {"a folder in the temporary file's place",
         [](const std::filesystem::path& state) {
             std::filesystem::path temp = state;
             temp += ".tmp-" + korvane::process_tag();
             std::filesystem::create_directory(temp);
             return INVALID_HANDLE_VALUE;
         }},
    };
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.name);
        DataFolderW f(GetParam());
        korvane::write_saved(sample(10));
        const std::string old_text = read_text(f.state);
        const HANDLE held = b.block(f.state);
        korvane::write_saved(sample(20));  // must not throw or crash
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_EQ(read_text(f.state), old_text);
        std::filesystem::path temp = f.state;
        temp += ".tmp-" + korvane::process_tag();
        EXPECT_TRUE(!std::filesystem::exists(temp) || std::filesystem::is_directory(temp));
        std::filesystem::remove_all(temp);
        korvane::write_saved(sample(30));  // the next save succeeds
        EXPECT_EQ(korvane::load_saved(), sample(30));
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, StateFileInDataFolder,
                         ::testing::Values(L"", L" 收音机 (电台) & 100%"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             return std::string(info.index == 0 ? "Plain" : "Chinese");
                         });
