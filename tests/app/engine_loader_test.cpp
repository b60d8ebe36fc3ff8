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
    EXPECT_EQ(playback->status(), korvane::PlaybackStatus{});

    playback->play("http://127.0.0.1:9/a.mp3");
    const korvane::PlaybackStatus first = playback->status();
    ASSERT_EQ(first.state, korvane::PlaybackState::Failed);
    EXPECT_TRUE(first.failure.starts_with("解码库无法加载：" + missing)) << first.failure;
    EXPECT_NE(first.failure.find("No such file"), std::string::npos) << first.failure;

    // A stop keeps the failure; the next play is a failure of its own.
    playback->stop();
    EXPECT_EQ(playback->status(), first);
    playback->play("http://127.0.0.1:9/b.mp3");
    EXPECT_GT(playback->status().failed_request, first.failed_request);

    const std::vector<std::string> lines = data.log_lines();
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0], "播放请求 http://127.0.0.1:9/a.mp3");
    EXPECT_EQ(lines[1], "播放失败: " + first.failure);
    EXPECT_EQ(lines[2], "播放请求 http://127.0.0.1:9/b.mp3");
}

TEST(EngineLoader, TheBuiltModuleStartsTheEngine)
{
    korvane::testing::DataFolder data;
    const auto playback = korvane::start_engine_playback(KORVANE_ENGINE_MODULE);
    ASSERT_NE(playback, nullptr);
    // The dummy audio driver opens; nothing has played, so nothing failed.
    EXPECT_TRUE(playback->has_audio());
    EXPECT_EQ(playback->status(), korvane::PlaybackStatus{});
    EXPECT_TRUE(data.log_lines().empty());
}

}  // namespace
