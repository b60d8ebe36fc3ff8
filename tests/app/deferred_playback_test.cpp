// The engine made on a thread of its own: nothing is made before it is asked
// for, the volume set meanwhile reaches it, and every other request waits
// for it.
#include "app/deferred_playback.h"

#include "core/fake_playback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>
#include <memory>

namespace {

using korvane::DeferredPlayback;
using korvane::testing::FakePlayback;

struct Made {
    std::shared_ptr<FakePlayback> engine = std::make_shared<FakePlayback>();
    std::atomic<int> times{0};

    DeferredPlayback::Make make()
    {
        return [this] {
            ++times;
            return engine;
        };
    }
};

TEST(DeferredPlayback, TheVolumeSetBeforeTheEngineIsMadeReachesItOnlyWhenItHasAnOutput)
{
    for (const bool audio : {true, false}) {
        Made made;
        made.engine->audio = audio;
        DeferredPlayback playback(made.make());
        playback.set_volume(40);
        playback.set_volume(55);
        EXPECT_EQ(made.times, 0);

        playback.start();
        playback.start();
        playback.wait();
        EXPECT_FALSE(playback.starting());
        EXPECT_EQ(made.times, 1);
        // The last volume, once; none at all without an output.
        EXPECT_EQ(made.engine->volumes, audio ? std::vector<int>{55} : std::vector<int>{}) << audio;

        // Once made, the volume goes straight through, as the engine takes it.
        playback.set_volume(30);
        EXPECT_EQ(made.engine->volumes, audio ? std::vector<int>({55, 30}) : std::vector<int>{}) << audio;
        EXPECT_EQ(playback.has_audio(), audio);
    }
}

TEST(DeferredPlayback, ARequestBeforeTheStartMakesTheEngineAndReachesIt)
{
    Made made;
    DeferredPlayback playback(made.make());
    EXPECT_TRUE(playback.has_audio());
    EXPECT_FALSE(playback.starting());
    playback.play("http://127.0.0.1:9/a.mp3");
    playback.stop();
    EXPECT_EQ(playback.status().state, korvane::PlaybackState::Standby);
    EXPECT_EQ(made.times, 1);
    EXPECT_EQ(made.engine->played, std::vector<std::string>{"http://127.0.0.1:9/a.mp3"});
    EXPECT_EQ(made.engine->stops, 1);
}

TEST(DeferredPlayback, AskingWhetherItIsStillStartingStartsIt)
{
    Made made;
    DeferredPlayback playback(made.make());
    playback.starting();
    playback.wait();
    EXPECT_FALSE(playback.starting());
    EXPECT_EQ(made.times, 1);
}

TEST(DeferredPlayback, ReleasedWhileTheEngineIsBeingMadeItWaitsAndReleasesTheEngine)
{
    Made made;
    std::weak_ptr<FakePlayback> engine = made.engine;
    {
        DeferredPlayback playback([&made] {
            ++made.times;
            return std::exchange(made.engine, nullptr);
        });
        playback.start();
    }
    EXPECT_EQ(made.times, 1);
    EXPECT_TRUE(engine.expired());
}

}  // namespace
