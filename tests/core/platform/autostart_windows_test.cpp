/*
 * Runs the real registry store on Windows, checking what it writes and reads through reg against
 * the value read directly with RegGetValueW. Each test clears the KORVANE value under the per-user
 * Run key first, and CountingStore wraps a real store to count the adds and removes that
 * sync_autostart asks for. The parameterised suite feeds paths with spaces, percent signs,
 * ampersands, carets, parentheses, doubled backslashes and Chinese text, and skips the
 * second-start test where reg's OEM code page cannot show the path.
 */
#include "core/platform/autostart.h"
#include "base/wide_text.h"
#include "support/windows_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace korvane;
using korvane::testing::DataFolderW;

namespace {

constexpr const wchar_t* kRunKeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The value as the registry holds it, read without reg.
std::optional<std::wstring> registry_value()
{
    // size is in bytes, as RegGetValueW expects; RRF_RT_REG_SZ accepts only a string value, so a
    // value of another type also reads as nullopt here.
    wchar_t buffer[4096];
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, L"KORVANE", RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

void clear_registry_value()
{
    // The result is ignored because deleting an absent value fails; the assertion checks the
    // outcome either way.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKeyPath, L"KORVANE");
    // An ASSERT in a void helper ends only the helper, not the test that called it.
    ASSERT_EQ(registry_value(), std::nullopt);
}

// The real store over reg, counting the writes it is asked for.
class CountingStore final : public AutostartStore {
public:
    int adds = 0;
    int removes = 0;

    std::optional<std::string> query() override { return real_->query(); }
    bool add(const std::string& value) override
    {
        ++adds;
        return real_->add(value);
    }
    bool remove() override
    {
        ++removes;
        return real_->remove();
    }

private:
    // Each CountingStore builds its own real store when it is constructed.
    std::unique_ptr<AutostartStore> real_ = make_autostart_store();
};

// Whether reg, which prints to a pipe in the OEM code page, can show the
// text unchanged.
bool console_can_show(const std::string& text)
{
    // WC_NO_BEST_FIT_CHARS makes any character without an exact match set lost rather than take a
    // look-alike; with a null output buffer the call only measures, so nothing is written.
    const std::wstring wide = utf16_from_utf8(text);
    BOOL lost = FALSE;
    WideCharToMultiByte(GetOEMCP(), WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                        nullptr, &lost);
    return !lost;
}

}  // namespace

TEST(ConsoleCodePage, IsTheOneTheRunAsksFor)
{
    // The run under a Chinese locale says which OEM code page it expects, so
    // that a locale Wine did not take up fails here instead of passing
    // unnoticed.
    const char* expected = std::getenv("KORVANE_TEST_OEM_CP");
    if (expected == nullptr)
        GTEST_SKIP() << "no code page asked for; this run's is " << GetOEMCP();
    // The variable holds the code page as decimal text.
    EXPECT_EQ(GetOEMCP(), static_cast<UINT>(std::atoi(expected)));
}

TEST(RegAutostartStore, QueriesAddsQueriesBackAndDeletes)
{
    clear_registry_value();
    const auto store = make_autostart_store();
    EXPECT_EQ(store->query(), std::nullopt);
    const std::string text = "\"C:\\a b\\k.exe\" --autoplay";
    EXPECT_TRUE(store->add(text));
    // The registry holds the UTF-16 form of the UTF-8 text.
    EXPECT_EQ(registry_value(), utf16_from_utf8(text));
    EXPECT_EQ(store->query(), text);
    EXPECT_TRUE(store->remove());
    EXPECT_EQ(store->query(), std::nullopt);
    EXPECT_EQ(registry_value(), std::nullopt);
    EXPECT_FALSE(store->remove());  // reg fails on a missing value
}

TEST(RegAutostartStore, ValueOfAnotherTypeCountsAsEmptyAndIsReplaced)
{
    clear_registry_value();
    const DWORD one = 1;
    // Puts a REG_DWORD value under the name the store uses.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kRunKeyPath, L"KORVANE", REG_DWORD, &one, sizeof one),
              ERROR_SUCCESS);
    CountingStore store;
    // reg prints that value without a REG_SZ line, so query reports it present but empty.
    EXPECT_EQ(store.query(), "");
    DataFolderW data;
    // Empty differs from the wanted text, so one add runs and replaces the number with a string.
    sync_autostart(store, "C:\\k.exe", true, true);
    EXPECT_EQ(store.adds, 1);
    EXPECT_EQ(registry_value(), L"\"C:\\k.exe\" --autoplay");
    clear_registry_value();
}

namespace {

struct PathCase {
    const char* name;
    std::string path;  // UTF-8
    // On by default; the Percent case turns it off to cover a value without the flag.
    bool autoplay = true;
};

class AutostartValueForPath : public ::testing::TestWithParam<PathCase> {
protected:
    // Clearing before and after each case keeps one case's value out of the next.
    void SetUp() override { clear_registry_value(); }
    void TearDown() override { clear_registry_value(); }
};

}  // namespace

TEST_P(AutostartValueForPath, ReachesRegAndTheRegistryUnchanged)
{
    const PathCase& c = GetParam();
    DataFolderW data;
    CountingStore store;
    const std::string wanted = wanted_autostart_text(c.path, c.autoplay);
    // The value was cleared in SetUp, so the query finds nothing and the add runs; the result is
    // read back with RegGetValueW rather than through reg.
    sync_autostart(store, c.path, true, c.autoplay);
    EXPECT_EQ(store.adds, 1);
    EXPECT_EQ(registry_value(), utf16_from_utf8(wanted));
    EXPECT_EQ(data.log_lines(), std::vector<std::string>{"开机自启写入 true " + wanted});
}

TEST_P(AutostartValueForPath, SecondStartWritesAndLogsNothingThenOffDeletes)
{
    const PathCase& c = GetParam();
    const std::string wanted = wanted_autostart_text(c.path, c.autoplay);
    // The second start compares reg's printed text with the wanted text, so it can only pass where
    // the OEM code page shows the path exactly.
    if (!console_can_show(wanted))
        GTEST_SKIP() << "reg prints in code page " << GetOEMCP()
                     << ", which cannot show this path; the run under a Chinese locale covers it";
    DataFolderW data;
    {
        // Scoped, so the first store is gone before the second starts, as on a new program start.
        CountingStore first;
        sync_autostart(first, c.path, true, c.autoplay);
        ASSERT_EQ(first.adds, 1);
    }
    // Removing the log lets the check below prove that a matching value makes the second start
    // write no log at all.
    std::filesystem::remove(data.log);
    CountingStore second;
    sync_autostart(second, c.path, true, c.autoplay);
    EXPECT_EQ(second.adds, 0);
    EXPECT_EQ(second.query(), wanted);
    EXPECT_FALSE(std::filesystem::exists(data.log));

    sync_autostart(second, c.path, false, c.autoplay);
    EXPECT_EQ(second.removes, 1);
    EXPECT_EQ(registry_value(), std::nullopt);
    EXPECT_EQ(data.log_lines(), std::vector<std::string>{"开机自启移除 true"});
    // query now reports absent, so no second remove is attempted.
    sync_autostart(second, c.path, false, c.autoplay);  // nothing left to remove
    EXPECT_EQ(second.removes, 1);
}

// Each case's name field becomes its test-name suffix.
INSTANTIATE_TEST_SUITE_P(
    Paths, AutostartValueForPath,
    ::testing::Values(PathCase{"Spaces", "C:\\Program Files\\KORVANE Native\\korvane.exe"},
                      PathCase{"Percent", "C:\\100%\\%PATH%\\k.exe", false},
                      PathCase{"Ampersand", "C:\\Tom & Jerry\\k.exe"},
                      PathCase{"Caret", "C:\\a^b^^\\k.exe"},
                      PathCase{"Parentheses", "C:\\Program Files (x86)\\k (1).exe"},
                      PathCase{"Backslashes", "\\\\server\\share\\\\k.exe"},
                      PathCase{"Chinese", "C:\\收音机\\电台 播放器.exe"},
                      PathCase{"Everything", "D:\\音乐 & 广播 (100%) ^_^\\k.exe"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });
