/*
 * Tests how start-up assembles AppState from the catalog, the saved file and values settled
 * beforehand, and how StateHandle shares one AppState among its copies. access() returns a guard
 * that marks the state in use until the guard goes out of scope. Asking for a second access while
 * one is held ends the process.
 */
#include "core/app_state.h"
#include "core/data/catalog_index.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

using korvane::AppState;
using korvane::Raw;
using korvane::Saved;
using korvane::StateHandle;

TEST(BuildAppState, TakesTheCatalogTheFileListsAndTheSettledValues)
{
    Raw a;
    a.id = "a";
    Saved saved;
    saved.favs = {"x", "x", "y"};
    saved.links = {{"n", "http://u"}};
    saved.recents.assign(50, "r");
    saved.volume = 150;  // start-up passes the settled volume, not this one
    korvane::Settings settings;
    settings.autostart = true;
    settings.autoplay = false;
    settings.resume = false;
    settings.shuffle = true;
    settings.skip = false;

    // The volume comes from the third argument, 42, and not from saved.volume. The five toggles
    // come from Settings.
    const AppState s = korvane::build_app_state({a}, saved, 42, settings);
    EXPECT_EQ(s.stations, std::vector<Raw>{a});
    EXPECT_EQ(s.links, saved.links);
    EXPECT_EQ(s.recents.size(), 50u) << "loaded as stored";
    // The repeated "x" collapses, so three stored favourites give two. All 50 recents are kept.
    EXPECT_EQ(s.favs.size(), 2u);
    EXPECT_TRUE(s.view.empty());
    EXPECT_TRUE(s.genre.empty() && s.region.empty() && s.query.empty());
    EXPECT_EQ(s.tab, korvane::ViewTab::Catalog);
    EXPECT_EQ(s.current_index, -1);
    EXPECT_EQ(s.volume, 42);
    EXPECT_FALSE(s.muted);
    EXPECT_TRUE(s.autostart);
    EXPECT_FALSE(s.autoplay);
    EXPECT_FALSE(s.resume);
    EXPECT_TRUE(s.shuffle);
    EXPECT_FALSE(s.skip);
    ASSERT_TRUE(s.catalog_index);
    EXPECT_EQ(s.catalog_index->stations, s.stations);
}

TEST(StateHandle, CopiesShareOneStateAndAccessIsGivenBack)
{
    StateHandle handle(AppState{});
    const StateHandle other = handle;
    {
        auto access = handle.access();
        access->volume = 5;
        // While the guard lives, the copy also reports the state in use, which shows that both
        // handles share one state.
        EXPECT_TRUE(other.in_use());
    }
    EXPECT_FALSE(handle.in_use());
    EXPECT_EQ(other.access()->volume, 5);
}

TEST(StateHandleDeathTest, ASecondAccessWhileOneIsHeldIsFatal)
{
    // The threadsafe style runs the death statement in a freshly started child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;  // the panic line goes to a log of its own
    ScopedEnv env("LOCALAPPDATA", dir.path().string());
    // A second access while the first guard is still alive must end the child with code 134. The
    // output is not checked.
    EXPECT_EXIT(
        {
            StateHandle handle(AppState{});
            auto first = handle.access();
            auto second = handle.access();
            (void)second;
        },
        ::testing::ExitedWithCode(134), "");
}
