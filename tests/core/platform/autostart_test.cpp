/*
 * Tests the autostart layer: the text stored for the program (its quoted path, plus --autoplay
 * when asked for), sync_autostart choosing between a bare query, a write and a delete, the reg.exe
 * argument lists and Windows quoting, parsing of reg query output, and the desktop-entry form used
 * under XDG. Most tests drive sync_autostart through FakeStore, which records each call in order
 * and holds the value, and read the log through DataFolder. The XdgAutostartStore tests use the
 * real store from make_autostart_store in a temporary folder chosen through environment variables.
 */
#include "core/platform/autostart.h"
#include "base/shared_library.h"

#include "support/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace korvane;
using korvane::testing::DataFolder;

namespace {

// Records every operation; holds the value like the registry would.
class FakeStore final : public AutostartStore {
public:
    // nullopt means no value is stored; an empty string means a value is present but empty, which
    // is how the real stores report a value of another type.
    std::optional<std::string> value;
    // When false, add and remove still record their call but leave value as it was and return
    // false, so the logged failure path can be tested.
    bool writes_succeed = true;
    // Holds "query", "add " plus the text, or "delete" for each call in order; tests compare the
    // whole list to prove exactly which operations sync_autostart made.
    std::vector<std::string> calls;

    std::optional<std::string> query() override
    {
        calls.push_back("query");
        return value;
    }
    bool add(const std::string& v) override
    {
        calls.push_back("add " + v);
        if (writes_succeed)
            value = v;
        return writes_succeed;
    }
    bool remove() override
    {
        calls.push_back("delete");
        if (writes_succeed)
            value.reset();
        return writes_succeed;
    }
};

// The path holds a space, so the quotes that wanted_autostart_text adds matter.
const std::string kPath = "C:\\Program Files\\KORVANE\\korvane.exe";

}  // namespace

TEST(WantedAutostartText, QuotesThePathAndAddsAutoplay)
{
    EXPECT_EQ(wanted_autostart_text(kPath, true), "\"" + kPath + "\" --autoplay");
    EXPECT_EQ(wanted_autostart_text(kPath, false), "\"" + kPath + "\"");
    // An empty path still gets its pair of quotes before the flag.
    EXPECT_EQ(wanted_autostart_text("", true), "\"\" --autoplay");
}

TEST(SyncAutostart, LeavesAMatchingValueAlone)
{
    DataFolder data;
    FakeStore store;
    store.value = wanted_autostart_text(kPath, true);
    // The stored value already equals the wanted text, so sync_autostart stops after its one query
    // and writes no log line.
    sync_autostart(store, kPath, true, true);
    EXPECT_EQ(store.calls, (std::vector<std::string>{"query"}));
    EXPECT_TRUE(data.log_lines().empty());
}

TEST(SyncAutostart, RewritesAValueThatDiffersInAnyWay)
{
    const std::string wanted = wanted_autostart_text(kPath, true);
    std::string upper = wanted;
    // Index 4 is the P of Program, after the opening quote and C:\, so this proves the comparison
    // is case-sensitive.
    upper[4] = 'p';  // "c:\program files" differs only in case
    // The old values differ by letter case, by a missing flag, by a doubled space, by being empty,
    // and by another path; each one must lead to one query, then one add of the wanted text, and a
    // single log line with outcome true.
    for (const std::string& old : {upper, wanted_autostart_text(kPath, false),
                                   "\"" + kPath + "\"  --autoplay", std::string(),
                                   wanted_autostart_text("D:\\old\\korvane.exe", true)}) {
        // A fresh DataFolder for each case, so each case's log holds only its own line.
        DataFolder data;
        FakeStore store;
        store.value = old;
        sync_autostart(store, kPath, true, true);
        EXPECT_EQ(store.calls, (std::vector<std::string>{"query", "add " + wanted})) << old;
        EXPECT_EQ(data.log_lines(), (std::vector<std::string>{"开机自启写入 true " + wanted}));
    }
}

TEST(SyncAutostart, WritesWhenMissingAndLogsAFailedWrite)
{
    DataFolder data;
    FakeStore store;
    // No value is stored and writes fail: sync still tries the add once, the log line carries
    // outcome false and the text, and the value stays absent.
    store.writes_succeed = false;
    sync_autostart(store, kPath, true, false);
    EXPECT_EQ(store.calls.size(), 2u);
    EXPECT_EQ(data.log_lines(),
              (std::vector<std::string>{"开机自启写入 false " + wanted_autostart_text(kPath, false)}));
    EXPECT_FALSE(store.value);
}

TEST(SyncAutostart, DeletesWhenOffAndOnlyWhenPresent)
{
    DataFolder data;
    FakeStore store;
    // Nothing is stored, so turning autostart off needs only the query: no delete and no log line.
    sync_autostart(store, kPath, false, true);
    EXPECT_EQ(store.calls, (std::vector<std::string>{"query"}));
    EXPECT_TRUE(data.log_lines().empty());

    store.value = "";  // a value of another type reads as present and empty
    sync_autostart(store, kPath, false, true);
    // An empty but present value is still deleted; calls keep adding up because the three syncs
    // share one store.
    EXPECT_EQ(store.calls, (std::vector<std::string>{"query", "query", "delete"}));
    EXPECT_EQ(data.log_lines(), (std::vector<std::string>{"开机自启移除 true"}));

    store.value = "x";
    store.writes_succeed = false;
    // A failed delete is logged with outcome false.
    sync_autostart(store, kPath, false, false);
    EXPECT_EQ(data.log_lines().back(), "开机自启移除 false");
}

TEST(RegArguments, AreTheRunKeyOperations)
{
    const std::string key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    // The arguments name the per-user Run key and the value KORVANE; add stores REG_SZ data and
    // passes /f, as delete does.
    EXPECT_EQ(reg_query_args(), (std::vector<std::string>{"query", key, "/v", "KORVANE"}));
    EXPECT_EQ(reg_add_args("\"x\" --autoplay"),
              (std::vector<std::string>{"add", key, "/v", "KORVANE", "/t", "REG_SZ", "/d",
                                        "\"x\" --autoplay", "/f"}));
    EXPECT_EQ(reg_delete_args(), (std::vector<std::string>{"delete", key, "/v", "KORVANE", "/f"}));
}

TEST(WindowsQuoting, GivesEveryArgumentBackUnchanged)
{
    struct Case {
        std::string arg, quoted;
    };
    for (const Case& c : {
             Case{"query", "query"},
             Case{"HKCU\\Software\\Run", "HKCU\\Software\\Run"},
             Case{"", "\"\""},
             Case{"a b", "\"a b\""},
             Case{"\"C:\\Program Files\\k.exe\" --autoplay", "\"\\\"C:\\Program Files\\k.exe\\\" --autoplay\""},
             Case{"\"C:\\k.exe\"", "\"\\\"C:\\k.exe\\\"\""},
             Case{"end\\ with\\", "\"end\\ with\\\\\""},
             Case{"x\\\"y", "\"x\\\\\\\"y\""},
             Case{"tab\there", "\"tab\there\""},
         })
        EXPECT_EQ(quote_windows_arg(c.arg), c.quoted) << c.arg;
    // windows_command_line joins the program and the quoted arguments with single spaces; none of
    // these arguments needs quotes.
    EXPECT_EQ(windows_command_line("C:\\Windows\\system32\\reg.exe", reg_delete_args()),
              "C:\\Windows\\system32\\reg.exe delete HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run "
              "/v KORVANE /f");
}

TEST(RegQueryOutput, TakesTheTextAfterTheFirstRegSz)
{
    const std::string typical =
        "\r\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\r\n"
        "    KORVANE    REG_SZ    \"C:\\Apps\\korvane.exe\" --autoplay\r\n\r\n";
    // The value begins after REG_SZ and the whitespace that follows it, and the trailing line
    // breaks are dropped.
    EXPECT_EQ(parse_reg_query_output(typical), "\"C:\\Apps\\korvane.exe\" --autoplay");
    // Only the first line with REG_SZ counts, and only after its first REG_SZ.
    EXPECT_EQ(parse_reg_query_output("a REG_SZ one REG_SZ two\nb REG_SZ three\n"), "one REG_SZ two");
    // No line holds it (another value type): present but empty.
    EXPECT_EQ(parse_reg_query_output("    KORVANE    REG_EXPAND_SZ    x\r\n"), "");
    // Empty output still yields an empty string, not an absent value.
    EXPECT_EQ(parse_reg_query_output(""), "");
    // REG_SZ at the very end of the output, without a line break.
    EXPECT_EQ(parse_reg_query_output("x REG_SZ\t\"p\"  "), "\"p\"");
    // Invalid UTF-8 becomes U+FFFD.
    EXPECT_EQ(parse_reg_query_output("REG_SZ \"C:\\\xE9t\xE9\""), "\"C:\\\xEF\xBF\xBDt\xEF\xBF\xBD\"");
}

TEST(DesktopExec, IsTheValueTextForAPlainPath)
{
    const std::string value = "\"/opt/korvane/korvane\" --autoplay";
    // For a path with no special characters the Exec text is the autostart value unchanged; the
    // quotes keep the space in the second path.
    EXPECT_EQ(desktop_exec_from_value(value), value);
    EXPECT_EQ(desktop_exec_from_value("\"/home/li ming/bin/korvane\""), "\"/home/li ming/bin/korvane\"");
}

TEST(DesktopExec, EscapesWhatTheLauncherWouldReadAsSyntax)
{
    struct Case {
        std::string path, exec;
    };
    for (const Case& c : {
             // Inside the quoted path, $, a backtick and a quote each gain two backslashes, a
             // backslash becomes four, % becomes %%, and a newline becomes the two characters
             // backslash and n.
             Case{"/a/$HOME/k", "\"/a/\\\\$HOME/k\""},
             Case{"/a/`x`/k", "\"/a/\\\\`x\\\\`/k\""},
             Case{"/a/\"q\"/k", "\"/a/\\\\\"q\\\\\"/k\""},
             Case{"/a\\b", "\"/a\\\\\\\\b\""},
             Case{"/100%/k", "\"/100%%/k\""},
             Case{"/a\nExec=evil", "\"/a\\nExec=evil\""},
         }) {
        const std::string value = wanted_autostart_text(c.path, true);
        const std::string exec = desktop_exec_from_value(value);
        EXPECT_EQ(exec, c.exec + " --autoplay") << c.path;
        // value_from_desktop_exec must undo every escape exactly, so that query returns the text
        // that add was given.
        EXPECT_EQ(value_from_desktop_exec(exec), value) << c.path;
        // No raw line break may reach the Exec line, or the path could begin a new key line in the
        // entry.
        EXPECT_EQ(exec.find('\n'), std::string::npos);
    }
}

TEST(DesktopEntry, ReadsTheExecOfTheMainGroup)
{
    // The entry written always has these four lines, in this order.
    EXPECT_EQ(autostart_desktop_entry("\"/k\""),
              "[Desktop Entry]\nType=Application\nName=KORVANE\nExec=\"/k\"\n");
    // Reading accepts CRLF line ends and spaces around the equals sign.
    EXPECT_EQ(desktop_entry_exec_value("[Desktop Entry]\r\nName=K\r\nExec = \"/k\" --autoplay\r\n"),
              "\"/k\" --autoplay");
    // Only the Exec key inside the [Desktop Entry] group counts; an Exec in another group and keys
    // such as TryExec are passed over.
    EXPECT_EQ(desktop_entry_exec_value("[Other]\nExec=no\n[Desktop Entry]\nTryExec=no\nExec=yes\n"), "yes");
    // An entry without Exec gives an empty string.
    EXPECT_EQ(desktop_entry_exec_value("[Desktop Entry]\nName=K\n"), "");
}

TEST(XdgAutostartStore, WritesReadsAndRemovesTheEntry)
{
    TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    const auto entry = config.path() / "autostart" / "korvane.desktop";
    auto store = make_autostart_store();

    // Before any add, query reports absent and remove returns false, as the registry store does on
    // a missing value.
    EXPECT_EQ(store->query(), std::nullopt);
    EXPECT_FALSE(store->remove());

    const std::string value = wanted_autostart_text("/tmp/odd $dir/korvane", true);
    EXPECT_TRUE(store->add(value));
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_EQ(korvane::testing::read_text(entry),
              "[Desktop Entry]\nType=Application\nName=KORVANE\nExec=\"/tmp/odd \\\\$dir/korvane\" --autoplay\n");
    EXPECT_EQ(store->query(), value);

    // Rewriting replaces the whole entry; nothing else is left in the folder.
    EXPECT_TRUE(store->add("\"/k\""));
    EXPECT_EQ(store->query(), "\"/k\"");
    // Exactly one file is in the autostart folder after the rewrite.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(entry.parent_path()),
                            std::filesystem::directory_iterator()),
              1);

    EXPECT_TRUE(store->remove());
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(store->query(), std::nullopt);
}

TEST(XdgAutostartStore, DefaultsToTheHomeConfigFolder)
{
    TempDir home;
    ScopedEnv h("HOME", home.path().string());
    // An unset, an empty and a relative XDG_CONFIG_HOME all fall back to the .config folder under
    // HOME.
    for (std::optional<std::string> xdg : {std::optional<std::string>(), std::optional<std::string>(""),
                                           std::optional<std::string>("relative/dir")}) {
        ScopedEnv x("XDG_CONFIG_HOME", xdg);
        auto store = make_autostart_store();
        EXPECT_TRUE(store->add("\"/k\""));
        EXPECT_TRUE(std::filesystem::exists(home.path() / ".config" / "autostart" / "korvane.desktop"));
        EXPECT_TRUE(store->remove());
    }
}

TEST(XdgAutostartStore, AnEntryWithoutExecCountsAsPresent)
{
    TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    std::filesystem::create_directories(config.path() / "autostart");
    // Writes an entry that has no Exec key.
    std::ofstream(config.path() / "autostart" / "korvane.desktop") << "[Desktop Entry]\nType=Application\n";
    auto store = make_autostart_store();
    // Such an entry still reads as present and empty, so sync with autostart off deletes it and
    // logs the removal.
    EXPECT_EQ(store->query(), std::string());

    DataFolder data;
    sync_autostart(*store, "/k", false, false);
    EXPECT_EQ(data.log_lines(), (std::vector<std::string>{"开机自启移除 true"}));
    EXPECT_EQ(store->query(), std::nullopt);
}

TEST(RunningProgramPath, IsTheTestProgramItself)
{
    const std::string path = running_program_path();
    EXPECT_TRUE(std::filesystem::path(path).is_absolute());
    // The path must be absolute and name this test binary itself.
    EXPECT_EQ(std::filesystem::path(path).filename(), "korvane_core_tests");
}
