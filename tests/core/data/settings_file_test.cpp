/*
 * Tests reading, writing and replacing the saved settings file. parse_saved reads an object or a
 * positional array into Saved, and any error gives all defaults. settle_volume and settle_settings
 * turn absent values into the ones start-up uses, and saved_text writes a fixed nine-key layout
 * that parse_saved reads back. The SaveState fixture points LOCALAPPDATA at a temporary folder and
 * drives load_saved and save_state on real files. It covers replacement through a temporary file,
 * kept copies of unreadable files, removal of ended saves' temporaries and writing through
 * symbolic links.
 */
#include "core/app_state.h"
#include "core/data/settings_file.h"
#include "base/file_io.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

using korvane::LinkRec;
using korvane::parse_saved;
using korvane::Saved;

namespace {

// Reads the whole file as bytes. A missing file gives an empty string, because the failed stream
// yields no characters.
std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, std::string_view text)
{
    // Creates the parent folders, so a test can place a file before the code under test has made
    // its folder.
    std::filesystem::create_directories(path.parent_path());
    // trunc drops any old content, and binary writes bytes such as \r unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

TEST(ParseSaved, ReadsTheObjectForm)
{
    const Saved s = parse_saved(R"({"favs":["a","b"],"links":[{"name":"n","url":"http://u"}],)"
                                R"("recents":["r"],"volume":55,"autostart":true,"autoplay":false,)"
                                R"("resume":false,"shuffle":true,"skip":false})");
    EXPECT_EQ(s.favs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.links, (std::vector<LinkRec>{{"n", "http://u"}}));
    EXPECT_EQ(s.recents, std::vector<std::string>{"r"});
    EXPECT_EQ(s.volume, 55);
    EXPECT_EQ(s.autostart, true);
    EXPECT_EQ(s.autoplay, false);
    EXPECT_EQ(s.resume, false);
    EXPECT_EQ(s.shuffle, true);
    EXPECT_EQ(s.skip, false);
}

TEST(ParseSaved, ArrayFormFillsFieldsInOrderAndLeavesTheRestAbsent)
{
    // Positional order is favs, links, recents, volume, then the five toggles. Only four values
    // are given, so the toggles stay absent; the || on std::optional tests presence, not value.
    const Saved s = parse_saved(R"([["f"],[["name","http://u"]],["r1","r2"],20])");
    EXPECT_EQ(s.favs, std::vector<std::string>{"f"});
    EXPECT_EQ(s.links, (std::vector<LinkRec>{{"name", "http://u"}}));
    EXPECT_EQ(s.recents, (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(s.volume, 20);
    EXPECT_FALSE(s.autostart || s.autoplay || s.resume || s.shuffle || s.skip);
}

TEST(ParseSaved, LinkFormsAndMissingLinkFields)
{
    // A link is a [name, url] array or an object with name and url. Either field may be missing
    // and becomes empty, and foreign keys in the object are skipped. Repeated links are kept,
    // unlike favourites.
    const Saved s = parse_saved(
        R"({"links":[["a","http://a"],{"name":"a","url":"http://a"},{"url":"http://b","x":1},["c"],[],{}]})");
    EXPECT_EQ(s.links, (std::vector<LinkRec>{{"a", "http://a"},
                                             {"a", "http://a"},
                                             {"", "http://b"},
                                             {"c", ""},
                                             {"", ""},
                                             {"", ""}}));
}

TEST(ReadLinkList, ReadsALinksValueOnItsOwnAllOrNothing)
{
    // read_link_list parses a links value on its own and returns nullopt when any entry is bad,
    // rather than dropping that one entry.
    EXPECT_EQ(korvane::read_link_list(R"([["a","http://a"],{"url":"http://b","x":[1,{"y":2}]}])"),
              (std::vector<LinkRec>{{"a", "http://a"}, {"", "http://b"}}));
    EXPECT_EQ(korvane::read_link_list("[]"), std::vector<LinkRec>{});
    // Refused: null, an object, a null entry, a non-string name and a link of three values.
    for (const char* bad : {"null", "{}", R"([["a","b"],null])", R"([{"name":1}])", R"([["a","b","c"]])"})
        EXPECT_EQ(korvane::read_link_list(bad), std::nullopt) << bad;
}

TEST(ParseSaved, NullVolumeAndSettingsAreAbsentAndForeignKeysAreSkipped)
{
    // null for volume or a toggle means absent, not an error. By the failure cases, null for favs,
    // links or recents fails the whole file.
    const Saved s = parse_saved(
        R"({"volume":null,"skip":null,"theme":{"a":[1,2,{"b":null}]},"favs":["x"],"n":1.5})");
    EXPECT_FALSE(s.volume.has_value());
    EXPECT_FALSE(s.skip.has_value());
    EXPECT_EQ(s.favs, std::vector<std::string>{"x"});
}

TEST(ParseSaved, ARepeatedKeyIsFoundAmongManyForeignKeys)
{
    std::string text = "{";
    // Builds a hundred thousand distinct foreign keys before favs. A repeat of the first or of the
    // last of them must still void the whole file.
    for (int i = 0; i < 100000; ++i)
        text += "\"k" + std::to_string(i) + "\":0,";
    EXPECT_EQ(parse_saved(text + R"("favs":["x"]})").favs, std::vector<std::string>{"x"});
    EXPECT_EQ(parse_saved(text + R"("favs":["x"],"k5":1})"), Saved{}) << "an early key repeated late";
    EXPECT_EQ(parse_saved(text + R"("favs":["x"],"k99999":1})"), Saved{}) << "a late key repeated";
}

struct BadSettings {
    const char* what;
    std::string text;
};

class ParseSavedFailure : public ::testing::TestWithParam<BadSettings> {};

TEST_P(ParseSavedFailure, GivesAllDefaults)
{
    // Saved{} has every list empty and every optional absent. Each failure must give exactly this,
    // with nothing partly read.
    EXPECT_EQ(parse_saved(GetParam().text), Saved{}) << GetParam().what;
}

// A byte-order mark is not skipped and nothing may follow the value. volume must be an integer
// that fits in 32 bits signed, toggles must be booleans, and the positional form takes at most
// nine values.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSavedFailure,
    ::testing::Values(
        BadSettings{"empty file", ""},
        BadSettings{"only white space", " \n\t\r"},
        BadSettings{"not JSON", "volume=50"},
        BadSettings{"a bare number", "50"},
        BadSettings{"byte-order mark", "\xEF\xBB\xBF{\"volume\":50}"},
        BadSettings{"trailing text", R"({"volume":50} x)"},
        BadSettings{"second value", R"({"volume":50}{})"},
        BadSettings{"favs twice", R"({"volume":50,"favs":[],"favs":[]})"},
        BadSettings{"foreign key twice", R"({"volume":50,"x":1,"x":1})"},
        BadSettings{"favs null", R"({"volume":50,"favs":null})"},
        BadSettings{"links null", R"({"volume":50,"links":null})"},
        BadSettings{"recents null", R"({"volume":50,"recents":null})"},
        BadSettings{"fav not a string", R"({"volume":50,"favs":[1]})"},
        BadSettings{"volume 50.0", R"({"volume":50.0})"},
        BadSettings{"volume as string", R"({"volume":"50"})"},
        BadSettings{"volume above 32 bits", R"({"volume":2147483648})"},
        BadSettings{"setting as number", R"({"volume":50,"skip":1})"},
        BadSettings{"ten values", R"([[],[],[],50,true,true,true,true,true,true])"},
        BadSettings{"link name null", R"({"volume":50,"links":[{"name":null,"url":"u"}]})"},
        BadSettings{"link three values", R"({"volume":50,"links":[["a","b","c"]]})"},
        BadSettings{"link url twice", R"({"volume":50,"links":[{"url":"a","url":"b"}]})"},
        BadSettings{"link a string", R"({"volume":50,"links":["http://u"]})"},
        BadSettings{"invalid UTF-8", "{\"volume\":50,\"favs\":[\"\xFF\"]}"}));

TEST(SettleVolume, ClampsTheStoredVolumeOrDefaultsTo70)
{
    // The stored volume is clamped to 0..100, and 70 is used when it is absent or the parse
    // failed.
    EXPECT_EQ(korvane::settle_volume(parse_saved(R"({"volume":150})")), 100);
    EXPECT_EQ(korvane::settle_volume(parse_saved(R"({"volume":-5})")), 0);
    EXPECT_EQ(korvane::settle_volume(parse_saved(R"({"volume":null})")), 70);
    EXPECT_EQ(korvane::settle_volume(parse_saved(R"({"volume":33})")), 33);
    // A repeated key throws away a valid volume too.
    EXPECT_EQ(korvane::settle_volume(parse_saved(R"({"volume":33,"favs":[],"favs":[]})")), 70);
}

TEST(SettleSettings, StoredValuesWinElseTheStartWithWindowsValueDecides)
{
    using korvane::settle_settings;
    const Saved none;
    // The second argument is the command line of the start-with-Windows entry, nullopt when there
    // is none.
    auto s = settle_settings(none, std::nullopt);
    EXPECT_FALSE(s.autostart);
    EXPECT_TRUE(s.autoplay);
    EXPECT_TRUE(s.resume);
    EXPECT_FALSE(s.shuffle);
    EXPECT_TRUE(s.skip);

    // An existing entry turns autostart on, and autoplay follows whether that command line carries
    // --autoplay. Stored values still win, as the last case shows.
    s = settle_settings(none, std::string("\"/opt/korvane\" --autoplay"));
    EXPECT_TRUE(s.autostart);
    EXPECT_TRUE(s.autoplay);
    s = settle_settings(none, std::string("\"/opt/korvane\""));
    EXPECT_TRUE(s.autostart);
    EXPECT_FALSE(s.autoplay);

    const Saved stored = parse_saved(
        R"({"autostart":false,"autoplay":true,"resume":false,"shuffle":true,"skip":false})");
    s = settle_settings(stored, std::string("\"/opt/korvane\""));
    EXPECT_FALSE(s.autostart);
    EXPECT_TRUE(s.autoplay);
    EXPECT_FALSE(s.resume);
    EXPECT_TRUE(s.shuffle);
    EXPECT_FALSE(s.skip);
}

TEST(SavedText, WritesNineKeysInOrderWithTwoSpaceIndentation)
{
    // The expected text fixes the whole layout: two-space indent, one array element per line,
    // empty arrays as [], and no newline after the closing brace.
    Saved s;
    s.favs = {"f1", "f2"};
    s.links = {{"名字", "http://u/a"}, {"", "http://v"}};
    s.recents = {};
    s.volume = 45;
    s.autostart = false;
    s.autoplay = true;
    s.resume = true;
    s.shuffle = false;
    s.skip = true;
    EXPECT_EQ(korvane::saved_text(s),
              "{\n"
              "  \"favs\": [\n"
              "    \"f1\",\n"
              "    \"f2\"\n"
              "  ],\n"
              "  \"links\": [\n"
              "    {\n"
              "      \"name\": \"名字\",\n"
              "      \"url\": \"http://u/a\"\n"
              "    },\n"
              "    {\n"
              "      \"name\": \"\",\n"
              "      \"url\": \"http://v\"\n"
              "    }\n"
              "  ],\n"
              "  \"recents\": [],\n"
              "  \"volume\": 45,\n"
              "  \"autostart\": false,\n"
              "  \"autoplay\": true,\n"
              "  \"resume\": true,\n"
              "  \"shuffle\": false,\n"
              "  \"skip\": true\n"
              "}");
}

TEST(SavedText, EscapesQuotesBackslashesAndControlCharactersAndReadsBack)
{
    Saved s;
    // The explicit length of 14 keeps every byte of the string. It holds quote, backslash, slash,
    // the five short-escape controls, two other control bytes and 0x7F.
    s.favs = {std::string("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f", 14), "é北"};
    s.volume = 0;
    for (auto* b : {&s.autostart, &s.autoplay, &s.resume, &s.shuffle, &s.skip})
        *b = false;
    const std::string text = korvane::saved_text(s);
    EXPECT_NE(text.find(R"("q\"b\\s/\b\f\n\r\t\u0001\u001f)" "\x7f" R"(")"), std::string::npos) << text;
    EXPECT_NE(text.find("\"é北\""), std::string::npos);
    // The written text must read back to an equal Saved, so writer and reader agree on every
    // escape.
    EXPECT_EQ(parse_saved(text), s);
}

class SaveState : public ::testing::Test {
protected:
    // Members start in declaration order, so dir exists before env reads its path.
    TempDir dir;
    ScopedEnv env{"LOCALAPPDATA", dir.path().string()};
    // The expected data folder and state file under the temporary root.
    std::filesystem::path folder = dir.path() / "KORVANE Native";
    std::filesystem::path file = folder / "state.json";

    // The state as start-up makes it from what state.json holds now.
    static korvane::AppState start_up()
    {
        // load_saved also reports whether the file could not be read. Start-up stores that in the
        // state, so the first save knows to keep a copy.
        korvane::LoadedSaved loaded = korvane::load_saved();
        // Only favs, links and recents come from the file; volume 70 and default settings are
        // passed in fixed.
        korvane::AppState state = korvane::build_app_state({}, loaded.saved, 70, {});
        state.settings_file = loaded.unreadable;
        return state;
    }
};

TEST_F(SaveState, PathIsStateJsonInTheDataFolder)
{
    EXPECT_EQ(korvane::state_file_path(), file);
}

TEST_F(SaveState, NoFileGivesAllDefaults)
{
    EXPECT_EQ(korvane::load_saved().saved, Saved{});
    // A folder at the file's path cannot be read as a file, so it too gives defaults.
    std::filesystem::create_directories(file);  // a folder where the file should be
    EXPECT_EQ(korvane::load_saved().saved, Saved{});
}

TEST_F(SaveState, FirstSaveCreatesTheDataFolderAndWritesTheStateWithoutATemporaryFile)
{
    korvane::AppState state;
    state.favs = {"only"};
    state.links = {{"n", "http://u"}};
    state.recents = {"r"};
    state.volume = 35;
    state.muted = true;  // the kept volume is stored, not 0
    state.autostart = true;
    // The data folder does not exist yet; save_state creates it.
    korvane::save_state(state);

    ASSERT_TRUE(std::filesystem::is_directory(folder));
    const std::string text = read_file(file);
    EXPECT_TRUE(text.starts_with("{\n  \"favs\": [\n    \"only\"\n  ],\n"));
    EXPECT_TRUE(text.ends_with("\"skip\": true\n}"));
    EXPECT_NE(text.find("\"volume\": 35,"), std::string::npos);

    // Counting the folder's entries shows that no temporary file is left after the write.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, 1u) << "only state.json is left in the folder";

    const Saved back = korvane::load_saved().saved;
    EXPECT_EQ(back.favs, std::vector<std::string>{"only"});
    EXPECT_EQ(back.links, state.links);
    EXPECT_EQ(back.volume, 35);
    EXPECT_EQ(back.autostart, true);
}

TEST_F(SaveState, RepeatedFavouritesMergeAndAreWrittenOnce)
{
    write_file(file, R"({"favs":["a","a","b"],"recents":["x","x"]})");
    const Saved saved = korvane::load_saved().saved;
    auto state = korvane::build_app_state({}, saved, 70, {});
    EXPECT_EQ(state.favs.size(), 2u);
    EXPECT_EQ(state.recents.size(), 2u) << "recents stay as stored until the first push";
    // The save writes the merged favourites, so the duplicate "a" is gone from the file.
    korvane::save_state(state);
    const Saved back = korvane::load_saved().saved;
    EXPECT_EQ(back.favs.size(), 2u);
    EXPECT_EQ(std::count(back.favs.begin(), back.favs.end(), "a"), 1);
}

TEST_F(SaveState, ReplacesTheWholeOldContent)
{
    // The old content is far longer than the new text, so any old bytes left after the new text
    // would show up here.
    write_file(file, std::string(10000, ' ') + "{}");
    korvane::AppState state;
    korvane::save_state(state);
    const std::string text = read_file(file);
    EXPECT_TRUE(text.starts_with("{\n  \"favs\": [],\n  \"links\": [],\n  \"recents\": [],\n"));
    // Rewriting what was read back gives the same text, so the whole file is in saved_text's
    // layout.
    EXPECT_EQ(korvane::saved_text(korvane::load_saved().saved), text);
}

TEST_F(SaveState, AWriteCutShortLeavesThePreviousFileWhole)
{
    const std::string old = R"({"favs":["keep"],"volume":20})";
    write_file(file, old);
    korvane::AppState state;
    state.favs = {"one station id that makes the text long", "another one"};

    // A file size limit makes the write fail part way, as a full disk would.
    rlimit saved_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error instead.
    const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_limit;
    // 64 bytes is less than either text to be written, so both writes fail part way.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    korvane::save_state(state);
    // write_file_replacing is called directly, so its result can be checked.
    const bool replaced = korvane::write_file_replacing(file, std::string(200, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, saved_handler);

    EXPECT_FALSE(replaced);
    // The old file is untouched, because the cut write went to a temporary file that never
    // replaced it.
    EXPECT_EQ(read_file(file), old);
    EXPECT_EQ(korvane::load_saved().saved.volume, 20);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, 1u) << "the cut temporary file is removed";

    korvane::save_state(state);  // the next save succeeds
    EXPECT_EQ(korvane::load_saved().saved.favs.size(), 2u);
}

TEST_F(SaveState, AnUnwritableFolderIsIgnored)
{
    // The data folder's place is taken by a file: nothing can be created.
    write_file(dir.path() / "blocker", "x");
    // LOCALAPPDATA now names a regular file, so no data folder can be created under it.
    ScopedEnv blocked{"LOCALAPPDATA", (dir.path() / "blocker").string()};
    korvane::AppState state;
    korvane::save_state(state);  // must not throw or crash
    // Loading from there finds nothing and gives defaults.
    EXPECT_EQ(korvane::load_saved().saved, Saved{});
}

namespace {

// The kept copies of unreadable files in the folder, oldest first.
std::vector<std::filesystem::path> kept_copies(const std::filesystem::path& folder)
{
    // front() and back() are used below as oldest and newest, which relies on the name after
    // "unreadable-" sorting in creation order.
    std::vector<std::filesystem::path> kept;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().filename().string().starts_with("state.json.unreadable-"))
            kept.push_back(e.path());
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

std::vector<std::string> log_lines(const std::filesystem::path& folder)
{
    std::vector<std::string> lines;
    std::istringstream in(read_file(folder / "korvane.log"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(std::min<std::size_t>(line.size(), 11)));
    return lines;
}

// A readable state with a favourite, a non-ASCII link name and a volume. The unreadable cases are
// cut or spoiled forms of it.
const std::string kGoodState = R"({"favs":["keep-me"],"links":[{"name":"电台","url":"http://u"}],"volume":40})";

}  // namespace

struct UnreadableState {
    const char* what;
    std::string text;  // what state.json holds; empty for a folder in its place
};

// Output names a case by its label rather than dumping its text, which can be 200000 brackets
// long.
void PrintTo(const UnreadableState& c, std::ostream* os)
{
    *os << c.what;
}

class SaveStateUnreadable : public SaveState, public ::testing::WithParamInterface<UnreadableState> {};

TEST_P(SaveStateUnreadable, IsKeptBesideTheNewFileBeforeTheFirstSave)
{
    const UnreadableState& c = GetParam();
    std::filesystem::create_directories(folder);
    // Empty text means a folder holding a file takes the state file's place.
    if (c.text.empty()) {
        std::filesystem::create_directories(file);
        write_file(file / "inside", "x");
    } else {
        write_file(file, c.text);
    }
    korvane::AppState state = start_up();
    EXPECT_TRUE(state.favs.empty()) << c.what;
    state.favs = {"new"};
    // The first save moves the unreadable file aside before writing. The second must not keep
    // again, so exactly one copy exists.
    korvane::save_state(state);
    korvane::save_state(state);  // a second save keeps nothing more

    EXPECT_EQ(korvane::load_saved().saved.favs, std::vector<std::string>{"new"}) << c.what;
    const auto kept = kept_copies(folder);
    ASSERT_EQ(kept.size(), 1u) << c.what;
    if (c.text.empty())
        EXPECT_EQ(read_file(kept[0] / "inside"), "x") << c.what;
    else
        EXPECT_EQ(read_file(kept[0]), c.text) << c.what;
    // One log line records where the copy went.
    EXPECT_EQ(log_lines(folder), std::vector<std::string>{"设置文件无法读取，已另存为 " + kept[0].string()}) << c.what;
}

// Each case fails to read in a different way: cut short, a byte-order mark, invalid UTF-8, a
// number beyond double range, nesting past the limit, and a folder in the file's place.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveStateUnreadable,
    ::testing::Values(UnreadableState{"cut short", kGoodState.substr(0, 30)},
                      UnreadableState{"byte-order mark", "\xEF\xBB\xBF" + kGoodState},
                      UnreadableState{"byte 0xFF in a link name",
                                      R"({"favs":["keep-me"],"links":[{"name":"a)" "\xFF" R"(","url":"http://u"}]})"},
                      UnreadableState{"huge number", R"({"favs":["keep-me"],"volume":1e400})"},
                      UnreadableState{"nesting 100000 deep",
                                      R"({"favs":["keep-me"],"x":)" + std::string(100000, '[') +
                                          std::string(100000, ']') + "}"},
                      UnreadableState{"a folder in its place", ""}));

TEST_F(SaveState, AReadableOrMissingFileIsNotKept)
{
    korvane::AppState state;
    korvane::save_state(state);  // no file yet
    write_file(file, kGoodState);
    // A file that was read fine is simply overwritten, leaving no copy and no log.
    korvane::save_state(state);  // a good file is simply replaced
    EXPECT_TRUE(kept_copies(folder).empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "korvane.log"));
}

TEST_F(SaveState, KeepsOnlyTheNewestFewUnreadableFiles)
{
    // Each round writes a new broken file, starts up to find it unreadable and saves, so each
    // round keeps one copy.
    for (int i = 0; i < 5; ++i) {
        write_file(file, "broken " + std::to_string(i));
        korvane::AppState state = start_up();
        korvane::save_state(state);
    }
    const auto kept = kept_copies(folder);
    // After five rounds the oldest copies are gone: front() holds round 2 and back() round 4,
    // which makes kKeptUnreadableFiles three.
    ASSERT_EQ(kept.size(), korvane::kKeptUnreadableFiles);
    EXPECT_EQ(read_file(kept.front()), "broken 2");
    EXPECT_EQ(read_file(kept.back()), "broken 4");
}

TEST_F(SaveState, AnUnreadableFileThatCannotBeMovedIsNotOverwritten)
{
    write_file(file, "broken");
    // Read and execute but no write on the folder, so the file can be neither renamed nor
    // replaced.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A user whose rights ignore folder permissions could still write, so the test is skipped
    // then.
    if (::access(folder.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    korvane::AppState state = start_up();
    // The broken file cannot be moved aside, so the save writes nothing over it.
    korvane::save_state(state);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(read_file(file), "broken");
    // The unreadable mark outlives the failed save, so this save retries the move and keeps the
    // copy.
    korvane::save_state(state);  // the next save tries again, and keeps it
    ASSERT_EQ(kept_copies(folder).size(), 1u);
    EXPECT_EQ(read_file(kept_copies(folder)[0]), "broken");
}

TEST_F(SaveState, WhetherTheFileIsKeptIsDecidedOnceWhenItIsRead)
{
    // Read fine at start-up, spoiled by someone else since: the save writes
    // over it as over any file it replaces, without reading it again.
    write_file(file, kGoodState);
    korvane::AppState state = start_up();
    write_file(file, "broken since");
    korvane::save_state(state);
    EXPECT_TRUE(kept_copies(folder).empty());
    EXPECT_EQ(korvane::load_saved().saved.favs, std::vector<std::string>{"keep-me"});

    // Unreadable at start-up and gone before the first save: nothing to keep.
    write_file(file, "broken");
    state = start_up();
    std::filesystem::remove(file);
    state.favs = {"new"};
    // The file is gone, so there is nothing to move. save_state clears settings_file, as checked
    // below.
    korvane::save_state(state);
    EXPECT_TRUE(kept_copies(folder).empty());
    EXPECT_EQ(state.settings_file, korvane::UnreadableStateFile::None);
    EXPECT_EQ(korvane::load_saved().saved.favs, std::vector<std::string>{"new"});
}

TEST_F(SaveState, RemovesTemporaryFilesOfEndedSavesOnly)
{
    std::filesystem::create_directories(folder);
    // No process has this id (Linux ids stop far below it).
    const auto ended = folder / "state.json.tmp-2147483647";
    // The parent process is alive while the test runs, so a temporary file named with its id must
    // be left alone.
    const auto running = folder / ("state.json.tmp-" + std::to_string(::getppid()));
    // A suffix that is no number is not read as a process id, so the file stays.
    const auto other = folder / "state.json.tmp-notanumber";
    for (const auto& p : {ended, running, other})
        write_file(p, "{");
    korvane::AppState state;
    korvane::save_state(state);
    EXPECT_FALSE(std::filesystem::exists(ended));
    EXPECT_TRUE(std::filesystem::exists(running)) << "a running instance may be saving";
    EXPECT_TRUE(std::filesystem::exists(other));
    // The save itself still completes and reads back.
    EXPECT_EQ(korvane::load_saved().saved.volume, 70);
}

TEST_F(SaveState, AHugeFileWithAnUnknownKeyOpensWithItsFavourites)
{
    // About 50 MB: 26 million small numbers under a key the reader skips.
    std::string text = R"({"favs":["a","b"],"junk":[)";
    // Reserving up front keeps the loop from growing the string again and again.
    text.reserve(52'000'100);
    for (int i = 0; i < 26'000'000; ++i)
        text += "1,";
    // Replaces the final comma with ] to close the array.
    text.back() = ']';
    text += R"(,"volume":15})";
    write_file(file, text);
    // The reader must skip the huge unknown value and still read the keys on both sides of it.
    const Saved saved = korvane::load_saved().saved;
    EXPECT_EQ(saved.favs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(saved.volume, 15);
}

namespace {

// A state.json reached through symbolic links: `make` lays the links out in
// the data folder and `other` (a second folder) and returns the file they
// finally name.
struct LinkedState {
    const char* what;
    std::function<std::filesystem::path(const std::filesystem::path& folder, const std::filesystem::path& other)> make;
    bool unreadable = false;  // the target holds what the reader refuses
};

void PrintTo(const LinkedState& c, std::ostream* os)
{
    *os << c.what;
}

// Every entry of the folders, with where each link points.
std::vector<std::string> folder_listing(const std::vector<std::filesystem::path>& folders)
{
    std::vector<std::string> names;
    for (const auto& folder : folders) {
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            std::string name = e.path().filename().string();
            // A link is listed with its stored target text, so a link replaced by one with another
            // target would change the listing.
            if (e.is_symlink())
                name += " -> " + std::filesystem::read_symlink(e.path()).string();
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class SaveStateThroughLinks : public SaveState, public ::testing::WithParamInterface<LinkedState> {};

TEST_P(SaveStateThroughLinks, WritesTheTargetAndKeepsEveryLink)
{
    const LinkedState& c = GetParam();
    const auto other = dir.path() / "dotfiles";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(other);
    // make returns the file the links finally name. For a dangling link it does not exist yet.
    const std::filesystem::path target = c.make(folder, other);
    const bool existed = std::filesystem::exists(target);
    // Listing taken before any save; afterwards only the target, a kept copy and the log may be
    // added.
    const auto links_before = folder_listing({folder, other});

    korvane::AppState state = start_up();
    if (existed && !c.unreadable) {
        EXPECT_EQ(state.favs.count("keep-me"), 1u) << "read through the link";
    }
    state.favs = {"new"};
    korvane::save_state(state);
    korvane::save_state(state);

    // state.json must still be a link after two saves.
    ASSERT_TRUE(std::filesystem::is_symlink(file));
    // The target holds exactly the text saved_text writes for what it reads back.
    EXPECT_EQ(read_file(target), korvane::saved_text(korvane::load_saved().saved));
    EXPECT_EQ(korvane::load_saved().saved.favs, std::vector<std::string>{"new"});
    auto expected = links_before;
    // A dangling link's target is created by the save.
    if (!existed)
        expected.push_back(target.filename().string());
    if (c.unreadable) {
        const auto kept = kept_copies(other);
        // The copy is kept beside the target in the other folder, not beside the link.
        ASSERT_EQ(kept.size(), 1u) << "kept beside the target";
        EXPECT_EQ(read_file(kept[0]), "broken");
        expected.push_back(kept[0].filename().string());
        expected.push_back("korvane.log");  // where the kept copy went
    }
    std::sort(expected.begin(), expected.end());
    // The links are as they were: nothing replaced them, and no temporary
    // file is left beside any of them.
    EXPECT_EQ(folder_listing({folder, other}), expected);
}

// Relative and absolute links, a link reaching another folder through .., a chain of two links, a
// dangling link and a link to a broken file. The chain case requires the save to follow every link
// to its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveStateThroughLinks,
    ::testing::Values(
        LinkedState{"relative link beside it",
                    [](const auto& folder, const auto&) {
                        write_file(folder / "real.json", kGoodState);
                        std::filesystem::create_symlink("real.json", folder / "state.json");
                        return folder / "real.json";
                    }},
        LinkedState{"absolute link into another folder",
                    [](const auto& folder, const auto& other) {
                        write_file(other / "state.json", kGoodState);
                        std::filesystem::create_symlink(other / "state.json", folder / "state.json");
                        return other / "state.json";
                    }},
        LinkedState{"relative link up and over",
                    [](const auto& folder, const auto& other) {
                        write_file(other / "korvane.json", kGoodState);
                        std::filesystem::create_symlink("../dotfiles/korvane.json", folder / "state.json");
                        return other / "korvane.json";
                    }},
        LinkedState{"chain of two links",
                    [](const auto& folder, const auto& other) {
                        write_file(other / "end.json", kGoodState);
                        std::filesystem::create_symlink(other / "end.json", folder / "middle.json");
                        std::filesystem::create_symlink("middle.json", folder / "state.json");
                        return other / "end.json";
                    }},
        LinkedState{"dangling link",
                    [](const auto& folder, const auto& other) {
                        std::filesystem::create_symlink("../dotfiles/new.json", folder / "state.json");
                        return other / "new.json";
                    }},
        LinkedState{"link to an unreadable file",
                    [](const auto& folder, const auto& other) {
                        write_file(other / "state.json", "broken");
                        std::filesystem::create_symlink(other / "state.json", folder / "state.json");
                        return other / "state.json";
                    },
                    true}));

TEST_F(SaveState, ALoopOfLinksIsKeptAsItIsAndAPlainFileWritten)
{
    std::filesystem::create_directories(folder);
    // state.json and b.json name each other, so neither resolves to a file.
    std::filesystem::create_symlink("b.json", folder / "state.json");
    std::filesystem::create_symlink("state.json", folder / "b.json");
    korvane::AppState state = start_up();
    state.favs = {"new"};
    korvane::save_state(state);
    // The loop cannot be followed, so state.json is moved aside as unreadable and a plain file is
    // written in its place.
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(korvane::load_saved().saved.favs, std::vector<std::string>{"new"});
    const auto kept = kept_copies(folder);
    ASSERT_EQ(kept.size(), 1u);
    // The kept copy is the link itself, still naming b.json.
    EXPECT_EQ(std::filesystem::read_symlink(kept[0]), "b.json");
}

TEST_F(SaveState, AWriteThroughALinkThatFailsLeavesTheTargetAndTheLink)
{
    // The link names a file in a folder that does not exist: nothing is
    // made in its place, and the link stays for the next save.
    std::filesystem::create_directories(folder);
    // An absolute link into a folder that does not exist.
    std::filesystem::create_symlink(dir.path() / "absent" / "state.json", file);
    korvane::AppState state = start_up();
    korvane::save_state(state);
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    // The save creates no folder along the link's path.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "absent"));
    // The folder holds only the unchanged link: no temporary file and no kept copy.
    EXPECT_EQ(folder_listing({folder}), std::vector<std::string>{"state.json -> " + (dir.path() / "absent" / "state.json").string()});
}
