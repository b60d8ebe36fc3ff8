// Opening the engine module: the real one starts the engine; one that cannot
// be loaded or used gives the no-audio form, with the loader's account logged
// once.
#include "app/engine_loader.h"

#include "app/engine_module.h"
#include "core/handlers.h"
#include "core/receiver_window.h"
#include "core/station_list.h"
#include "core/timers.h"

#include "support/data_folder.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korvane::PlaybackState;
using korvane::PlaybackStatus;

struct Unfit {
    const char* what;
    std::string module;
    std::string reason;  // how the logged account begins
};

TEST(EngineLoader, AnEngineThatCannotBeMadeIsTheNoAudioForm)
{
    const std::string missing = std::string(KORVANE_BINARY_DIR) + "/no-such-engine.so";
    const std::string other = KORVANE_UNFIT_ENGINE_OTHER_VERSION;
    const std::string unversioned = KORVANE_UNFIT_ENGINE_NO_VERSION;
    const std::string empty = KORVANE_UNFIT_ENGINE_NO_ENGINE;
    const std::string throws = KORVANE_UNFIT_ENGINE_THROWS;
    const std::string version = std::to_string(korvane::kEngineInterface);
    const Unfit cases[] = {
        {"a module that is not there", missing, missing},
        {"no path for the module", "", "the program's own folder is unknown"},
        {"a module of another interface version", other,
         other + ": interface version " + std::to_string(korvane::kEngineInterface + 1) + ", the program's is "
             + version},
        {"a module without the interface version", unversioned, unversioned + ": no function korvane_engine_interface"},
        {"an entry that gives nothing", empty, empty + ": korvane_engine_start gave no engine"},
        {"an entry that throws", throws, throws + ": korvane_engine_start failed: the output could not be made"},
    };
    for (const Unfit& c : cases) {
        SCOPED_TRACE(c.what);
        korvane::testing::DataFolder data;
        const auto playback = korvane::start_engine_playback(c.module);
        ASSERT_NE(playback, nullptr);
        EXPECT_FALSE(playback->starting());
        EXPECT_FALSE(playback->has_audio());
        // Every operation does nothing.
        EXPECT_EQ(playback->play("http://127.0.0.1:9/a.mp3"), 0U);
        EXPECT_EQ(playback->stop(), 0U);
        playback->set_volume(30);
        EXPECT_EQ(playback->status(), PlaybackStatus{});

        const std::vector<std::string> lines = data.log_lines();
        ASSERT_EQ(lines.size(), 1U) << testing::PrintToString(lines);
        EXPECT_TRUE(lines[0].starts_with("音频输出初始化失败: " + c.reason)) << lines[0];
        if (c.module == missing) {
            EXPECT_NE(lines[0].find("No such file"), std::string::npos) << lines[0];
        }
    }
}

// Without an engine the window still works: a selection shows the station,
// goes to the recents and the settings file, and nothing plays, fails or
// skips on.
TEST(EngineLoader, WithoutAnEngineSelectionsStillShowAndAreRemembered)
{
    korvane::testing::DataFolder data;
    const auto playback = korvane::start_engine_playback(std::string(KORVANE_BINARY_DIR) + "/no-such-engine.so");
    korvane::AppState initial;
    for (int i = 0; i < 4; ++i) {
        korvane::Raw station;
        station.id = "s" + std::to_string(i);
        station.name = "台" + std::to_string(i);
        station.url = "http://127.0.0.1:9/" + std::to_string(i) + ".mp3";
        initial.stations.push_back(station);
    }
    korvane::StateHandle state(initial);
    korvane::ReceiverWindow window;
    korvane::rebuild_station_list(window, *state.access());
    korvane::install_handlers(window, korvane::HandlerContext{state, playback, nullptr, ""});
    korvane::FailureCells cells;
    data.clear_log();

    Q_EMIT window.selectStation(1);
    for (int turn = 0; turn < 3; ++turn)
        korvane::poll_status(window, *playback, cells, state);
    Q_EMIT window.playPause();
    korvane::poll_status(window, *playback, cells, state);

    EXPECT_EQ(state.access()->current_index, 1);
    EXPECT_EQ(window.stationName(), QStringLiteral("台1"));
    EXPECT_EQ(state.access()->recents, std::vector<std::string>{"s1"});
    EXPECT_TRUE(data.state_written());
    EXPECT_EQ(window.statusText(), QStringLiteral("待机 STANDBY"));
    EXPECT_FALSE(window.connecting());
    EXPECT_EQ(cells.failure_count, 0U);
    EXPECT_TRUE(data.log_lines().empty());
}

TEST(EngineLoader, TheBuiltModuleStartsTheEngine)
{
    korvane::testing::DataFolder data;
    const auto playback = korvane::start_engine_playback(KORVANE_ENGINE_MODULE);
    ASSERT_NE(playback, nullptr);
    // The dummy audio driver opens; nothing has played, so nothing failed.
    EXPECT_TRUE(playback->has_audio());
    EXPECT_EQ(playback->status(), PlaybackStatus{});
    EXPECT_TRUE(data.log_lines().empty());
}

// The module's own no-audio form, when the output cannot be opened: the
// engine logs why, once, and the loader adds nothing.
TEST(EngineLoader, TheBuiltModuleWithoutAnOutputIsTheNoAudioForm)
{
    korvane::testing::DataFolder data;
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    const auto playback = korvane::start_engine_playback(KORVANE_ENGINE_MODULE);
    ASSERT_NE(playback, nullptr);
    EXPECT_FALSE(playback->has_audio());
    const std::vector<std::string> lines = data.log_lines();
    ASSERT_EQ(lines.size(), 1U) << testing::PrintToString(lines);
    EXPECT_TRUE(lines[0].starts_with("音频输出初始化失败: ")) << lines[0];
}

}  // namespace
