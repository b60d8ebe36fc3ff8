// Opening the engine module: the real one starts the engine; one that cannot
// be loaded fails every play with the loader's account.
#include "app/engine_loader.h"

#include "support/data_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(EngineLoader, AModuleThatCannotBeLoadedFailsEveryPlayWithTheLoadersText)
{
    korvane::testing::DataFolder data;
    const std::string missing = std::string(KORVANE_BINARY_DIR) + "/no-such-engine.so";
    const auto playback = korvane::start_engine_playback(missing);
    ASSERT_NE(playback, nullptr);
    // Plays are taken, so that the window says why nothing sounds.
    EXPECT_TRUE(playback->has_audio());
    EXPECT_FALSE(playback->status().status);

    playback->play("http://127.0.0.1:9/a.mp3");
    const korvane::PlaybackStatus first = playback->status();
    ASSERT_TRUE(first.status);
    EXPECT_TRUE(first.status->starts_with("解码库无法加载：" + missing)) << *first.status;
    EXPECT_NE(first.status->find("No such file"), std::string::npos) << *first.status;
    EXPECT_FALSE(first.on_air || first.tuning);

    // A stop keeps the failure; the next play is a failure of its own.
    playback->stop();
    EXPECT_EQ(playback->status().failed_request, first.failed_request);
    playback->play("http://127.0.0.1:9/b.mp3");
    EXPECT_GT(playback->status().failed_request, first.failed_request);

    const std::vector<std::string> lines = data.log_lines();
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0], "播放请求 http://127.0.0.1:9/a.mp3");
    EXPECT_EQ(lines[1], "播放失败: " + *first.status);
    EXPECT_EQ(lines[2], "播放请求 http://127.0.0.1:9/b.mp3");
}

TEST(EngineLoader, TheBuiltModuleStartsTheEngine)
{
    korvane::testing::DataFolder data;
    const auto playback = korvane::start_engine_playback(KORVANE_ENGINE_MODULE);
    ASSERT_NE(playback, nullptr);
    // The dummy audio driver opens; nothing has played, so nothing failed.
    EXPECT_TRUE(playback->has_audio());
    const korvane::PlaybackStatus idle = playback->status();
    EXPECT_FALSE(idle.status || idle.on_air || idle.tuning);
    EXPECT_TRUE(data.log_lines().empty());
}

}  // namespace
