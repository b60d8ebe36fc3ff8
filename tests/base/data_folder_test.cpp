#include "base/data_folder.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

TEST(DataFolder, FollowsTheEnvironment)
{
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    ScopedEnv home("HOME", "/home/listener");
    {
        ScopedEnv local("LOCALAPPDATA", "/local");
        EXPECT_EQ(korvane::data_folder(), std::filesystem::path("/local/KORVANE Native"));
    }
    {
        ScopedEnv local("LOCALAPPDATA", "");
        EXPECT_EQ(korvane::data_folder(), std::filesystem::path("KORVANE Native"));
    }
    {
        ScopedEnv local("LOCALAPPDATA", std::string("/bad\xff"));
        EXPECT_EQ(korvane::data_folder(), std::filesystem::path("/xdg/KORVANE Native"));
    }
    ScopedEnv local("LOCALAPPDATA", std::nullopt);
    EXPECT_EQ(korvane::data_folder(), std::filesystem::path("/xdg/KORVANE Native"));
    {
        ScopedEnv xdg_empty("XDG_DATA_HOME", "");
        EXPECT_EQ(korvane::data_folder(), std::filesystem::path("/home/listener/.local/share/KORVANE Native"));
        ScopedEnv no_home("HOME", std::nullopt);
        EXPECT_EQ(korvane::data_folder(), std::filesystem::path("./KORVANE Native"));
    }
}
