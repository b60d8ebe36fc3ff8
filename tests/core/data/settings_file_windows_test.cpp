/*
 * Tests, on Windows, how the state file is saved to and loaded from a per-test data folder, once
 * under a plain LOCALAPPDATA and once under one with Chinese text, spaces, parentheses, an
 * ampersand and a percent sign. Each test builds a DataFolderW, saves fixed sample states that
 * differ only in volume, and checks the resulting files. The helpers read a file's identity, list
 * a folder, make symbolic links (natively or through Wine's ln) and look for leftover temporary
 * files. The checks cover creating the folder, replacing the file in one step, leaving the old
 * text after a blocked save, and writing through symbolic links while keeping them.
 */
#include "core/data/settings_file.h"
#include "base/file_io.h"
#include "support/windows_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

using korvane::Saved;
using korvane::testing::DataFolderW;
using korvane::testing::read_text;

namespace {

// Only the volume varies, so sample(10) and sample(20) compare unequal, which lets a test tell
// which save it is reading; the quotes, non-ASCII text and URL exercise escaping and UTF-8 in the
// saved text.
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

// A save with no unreadable file to keep.
void save(const Saved& saved)
{
    // None tells write_saved that there is no unreadable existing file to keep before writing.
    korvane::UnreadableStateFile none = korvane::UnreadableStateFile::None;
    korvane::write_saved(saved, none);
}

// The file's identity: which file the name refers to, not what it holds.
std::pair<DWORD, std::uint64_t> file_identity(const std::filesystem::path& path)
{
    // Access 0 asks for metadata only, and full sharing keeps this open from blocking, or being
    // blocked by, other handles; a missing file makes the info call fail, which the EXPECT
    // reports.
    const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    EXPECT_TRUE(ok) << path;
    // The volume serial plus the 64-bit index name one file; for example, index high 1 and low 2
    // give 0x100000002.
    return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// directory_iterator yields no set order, so the callers compare only against one-entry lists.
std::vector<std::filesystem::path> folder_entries(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

// How a test made a symbolic link.
enum class LinkKind {
    None,    // the system makes none here
    Native,  // the system's own symbolic link
    Unix,    // under Wine: a Unix link, which Wine shows as the file it points to
};

// Makes `link` a symbolic link to `target` (relative as given, or whole).
// Where the system makes no links (Wine), a Unix link is made with ln, for a
// target that exists; Wine cannot show a Unix link that points nowhere.
LinkKind make_symlink(const std::filesystem::path& link, const std::filesystem::path& target)
{
    constexpr DWORD kAllowUnprivileged = 0x2;  // developer mode, no special right
    // INVALID_FILE_ATTRIBUTES has every bit set, so the reparse-point test alone would pass for a
    // missing link; the second test rules that out.
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), kAllowUnprivileged) &&
        (GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES)
        return LinkKind::Native;
    using UnixName = char*(__cdecl*)(const wchar_t*);
    using DosName = wchar_t*(__cdecl*)(const char*);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    // These exports exist only under Wine; on Windows both are null, so a failed native link gives
    // None.
    const auto unix_name = reinterpret_cast<UnixName>(GetProcAddress(kernel, "wine_get_unix_file_name"));
    const auto dos_name = reinterpret_cast<DosName>(GetProcAddress(kernel, "wine_get_dos_file_name"));
    // A relative target is resolved against the link's folder only to test that it exists, so
    // under Wine the dangling-link case returns None.
    const std::filesystem::path whole = target.is_absolute() ? target : link.parent_path() / target;
    if (unix_name == nullptr || dos_name == nullptr || !std::filesystem::exists(whole))
        return LinkKind::None;
    const auto wide = [](const char* utf8) {
        // With -1 the first call counts the terminating null, the second fills it in, and pop_back
        // drops it.
        std::wstring w(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8, -1, w.data(), static_cast<int>(w.size()));
        w.pop_back();
        return w;
    };
    std::wstring unix_target;
    // An absolute target is turned into a Unix path, while a relative one stays relative with
    // forward slashes (e.g. "真的.json" unchanged), so the link keeps pointing beside itself.
    if (target.is_absolute()) {
        unix_target = wide(unix_name(target.c_str()));
    } else {
        unix_target = target.native();
        std::replace(unix_target.begin(), unix_target.end(), L'\\', L'/');
    }
    const std::wstring ln = dos_name("/bin/ln");
    // Each part is quoted because paths may hold spaces; CreateProcessW may modify its command
    // line, hence the non-const buffer.
    std::wstring command = L"\"" + ln + L"\" -s \"" + unix_target + L"\" \"" + wide(unix_name(link.c_str())) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(ln.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return LinkKind::None;
    // The handles are not waited on; the loop below polls for up to 1000 × 10 ms = 10 s instead.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine does not wait for a Unix program: the link is there once it shows.
    for (int i = 0; i < 1000 && GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(10);
    return GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES ? LinkKind::None : LinkKind::Unix;
}

bool any_temporary_file(const std::vector<std::filesystem::path>& folders)
{
    for (const auto& folder : folders) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // Temporary names carry ".tmp-", as in the state.json.tmp-<process_tag> that the tests
            // below rebuild.
            if (entry.path().filename().wstring().find(L".tmp-") != std::wstring::npos)
                return true;
        }
    }
    return false;
}

// LOCALAPPDATA values that differ only in their names.
class StateFileInDataFolder : public ::testing::TestWithParam<const wchar_t*> {};

}  // namespace

TEST_P(StateFileInDataFolder, SaveCreatesTheFolderAndReadsBack)
{
    DataFolderW f(GetParam());
    // Removing the whole folder makes the save create it.
    std::filesystem::remove_all(f.folder);
    ASSERT_EQ(korvane::state_file_path(), f.state);
    save(sample(55));
    EXPECT_EQ(read_text(f.state), korvane::saved_text(sample(55)));
    EXPECT_EQ(korvane::load_saved().saved, sample(55));
    // A single entry also shows that no temporary file was left behind.
    EXPECT_EQ(folder_entries(f.folder), std::vector<std::filesystem::path>{L"state.json"});
}

TEST_P(StateFileInDataFolder, SaveReplacesTheFileWithANewOneInOneStep)
{
    DataFolderW f(GetParam());
    save(sample(10));
    // Taken between the two saves so that only the second one can change it.
    const auto before = file_identity(f.state);
    save(sample(20));
    // A new file took the old one's name: the old one was never rewritten
    // in place, so a reader saw either the whole old text or the whole new.
    EXPECT_NE(file_identity(f.state), before);
    EXPECT_EQ(korvane::load_saved().saved, sample(20));
    EXPECT_EQ(folder_entries(f.folder), std::vector<std::filesystem::path>{L"state.json"});
}

TEST_P(StateFileInDataFolder, FailedSaveLeavesTheOldFileWhole)
{
    struct Blocker {
        const char* name;
        std::function<HANDLE(const std::filesystem::path& state)> block;  // returns a handle to close, or none
    };
    // The first blocker opens the file without FILE_SHARE_DELETE, so its name cannot be replaced;
    // the second puts a directory where the temporary file would be created.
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
             // INVALID_HANDLE_VALUE means there is nothing to close.
             return INVALID_HANDLE_VALUE;
         }},
    };
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.name);
        DataFolderW f(GetParam());
        save(sample(10));
        const std::string old_text = read_text(f.state);
        const HANDLE held = b.block(f.state);
        save(sample(20));  // must not throw or crash
        // The block is released only after the save, so it covers the whole attempt.
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_EQ(read_text(f.state), old_text);
        std::filesystem::path temp = f.state;
        temp += ".tmp-" + korvane::process_tag();
        // The temporary name is either gone or still the blocker's own folder, never a
        // half-written file.
        EXPECT_TRUE(!std::filesystem::exists(temp) || std::filesystem::is_directory(temp));
        // Clearing the blocker folder lets the next save go through.
        std::filesystem::remove_all(temp);
        save(sample(30));  // the next save succeeds
        EXPECT_EQ(korvane::load_saved().saved, sample(30));
    }
}

TEST_P(StateFileInDataFolder, SaveWritesThroughASymbolicLinkAndKeepsIt)
{
    struct Case {
        const char* name;
        // Lays out the links from state.json; returns the file they name.
        std::function<std::filesystem::path(const DataFolderW& f, const std::filesystem::path& other,
                                            LinkKind& kind)>
            make;
        // Marks the case whose target holds text that load_saved cannot read.
        bool unreadable = false;
    };
    const Case cases[] = {
        {"relative link beside it",
         [](const DataFolderW& f, const std::filesystem::path&, LinkKind& kind) {
             save(sample(10));
             std::filesystem::rename(f.state, f.folder / L"真的.json");
             kind = make_symlink(f.state, L"真的.json");
             return f.folder / L"真的.json";
         }},
        {"link into another folder",
         [](const DataFolderW& f, const std::filesystem::path& other, LinkKind& kind) {
             save(sample(10));
             std::filesystem::rename(f.state, other / L"state.json");
             kind = make_symlink(f.state, other / L"state.json");
             return other / L"state.json";
         }},
        {"chain of two links",
         [](const DataFolderW& f, const std::filesystem::path& other, LinkKind& kind) {
             save(sample(10));
             std::filesystem::rename(f.state, other / L"end.json");
             const LinkKind first = make_symlink(f.folder / L"middle.json", other / L"end.json");
             // The second link is made only if the first was, giving state.json → middle.json →
             // end.json.
             kind = first == LinkKind::None ? first : make_symlink(f.state, L"middle.json");
             return other / L"end.json";
         }},
        {"link to an unreadable file",
         [](const DataFolderW& f, const std::filesystem::path& other, LinkKind& kind) {
             // "broken" is not valid state text, so load_saved should report KeepBeforeWriting.
             std::ofstream(other / L"state.json", std::ios::binary) << "broken";
             kind = make_symlink(f.state, other / L"state.json");
             return other / L"state.json";
         },
         true},
        {"dangling link",
         [](const DataFolderW& f, const std::filesystem::path& other, LinkKind& kind) {
             // Nothing exists at the target; under Wine make_symlink therefore returns None and
             // the case is skipped.
             kind = make_symlink(f.state, other / L"new.json");
             return other / L"new.json";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolderW f(GetParam());
        // A second folder under f.dir's path, with a non-ASCII name, to hold link targets.
        const std::filesystem::path other = f.dir.path() / L"点文件";
        std::filesystem::create_directories(other);
        LinkKind kind = LinkKind::None;
        const std::filesystem::path target = c.make(f, other, kind);
        if (kind == LinkKind::None) {
            std::cout << "[ NOTE ] " << c.name << ": no symbolic link can be made here\n";
            continue;
        }
        korvane::LoadedSaved loaded = korvane::load_saved();
        EXPECT_EQ(loaded.unreadable == korvane::UnreadableStateFile::KeepBeforeWriting, c.unreadable);
        // In the dangling case the target does not exist, so there is nothing to read through the
        // link.
        if (!c.unreadable && std::filesystem::exists(target)) {
            EXPECT_EQ(loaded.saved, sample(10)) << "read through the link";
        }
        // A second write shows that the first one left the link in place for it to follow.
        korvane::write_saved(sample(20), loaded.unreadable);
        korvane::write_saved(sample(30), loaded.unreadable);

        // The target took the new text; the link still leads to it.
        EXPECT_EQ(read_text(target), korvane::saved_text(sample(30)));
        EXPECT_EQ(korvane::load_saved().saved, sample(30));
        // Only a native link shows as a reparse point; Wine presents a Unix link as its target.
        if (kind == LinkKind::Native) {
            EXPECT_NE(GetFileAttributesW(f.state.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
        }
        EXPECT_FALSE(any_temporary_file({f.folder, other}));
        std::size_t kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(other)) {
            if (entry.path().filename().wstring().find(L".unreadable-") != std::wstring::npos) {
                ++kept;
                EXPECT_EQ(read_text(entry.path()), "broken");
            }
        }
        // The count is taken only in other, where the targets live.
        EXPECT_EQ(kept, c.unreadable ? 1u : 0u) << "an unreadable target is kept beside it";
        // The links go before their targets: Wine cannot see, and so cannot
        // remove, a Unix link whose target has gone.
        std::error_code ec;
        // The error_code overloads keep a missing link, such as middle.json outside the chain
        // case, from throwing.
        std::filesystem::remove(f.state, ec);
        std::filesystem::remove(f.folder / L"middle.json", ec);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, StateFileInDataFolder,
                         ::testing::Values(L"", L" 收音机 (电台) & 100%"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             // Index 0 is the empty name, named Plain; index 1 is the Chinese one.
                             return std::string(info.index == 0 ? "Plain" : "Chinese");
                         });
