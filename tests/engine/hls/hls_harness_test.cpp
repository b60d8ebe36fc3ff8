// HLS through the whole engine: the harness plays a local playlist with
// start_audio, request_play and the status poll, SDL writing to its disk
// driver, for each segment kind.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>
#include <ostream>
#include <string>

#include "engine/engine_test_support.h"
#include "engine/test_server.h"
#include "engine/media_fixtures.h"
#include "support/temp_env.h"

namespace korvane {
namespace {

struct HarnessCase {
    const char* name;
    const char* config;  // routes of the test server
    const char* path;    // what the harness plays
    const char* seconds;  // how long it plays once on air (an end stops it sooner)
    const char* status;  // the failure text at the end; "" for none
    const char* sound_line;
    // For the live cases a segment that only a reloaded playlist lists.
    const char* reloaded_segment;
    // For the cases that end: how much sound the stream holds, all of which
    // is heard before its end is told.
    double sound_seconds = 0;
};

void PrintTo(const HarnessCase& c, std::ostream* os) { *os << c.name; }

// The window of 0.1 s between `from` and `to` seconds after frame `first`
// whose pitch is closest to the 440 Hz of the fixtures.
audio_test::ToneMeasure clearest_tone(const std::vector<float>& samples, std::size_t first, double from, double to)
{
    constexpr std::size_t kWindow = 4800;
    audio_test::ToneMeasure best;
    for (double at = from; at + 0.1 <= to + 1e-9; at += 0.1) {
        const std::size_t start = first + static_cast<std::size_t>(at * 48000);
        if ((start + kWindow) * 2 > samples.size())
            break;
        const auto m = audio_test::measure_tone(samples, 0, start, kWindow, 48000);
        if (std::abs(m.frequency - 440) < std::abs(best.frequency - 440))
            best = m;
    }
    return best;
}

class HlsThroughTheEngine : public ::testing::TestWithParam<HarnessCase> {};

TEST_P(HlsThroughTheEngine, PlaysTheToneOnTheOutput)
{
    const HarnessCase& c = GetParam();
    TempDir root;
    for (const auto& entry : std::filesystem::directory_iterator(testing::media_dir()))
        std::filesystem::copy(entry.path(), root.path() / entry.path().filename());
    testing::TestServer server(root.path(), c.config);
    audio_test::LogFolder log;
    audio_test::DiskOutput output;

    const std::string out = audio_test::run_harness({server.url(c.path), "--seconds", "30", "--after-on-air", c.seconds});
    EXPECT_NE(out.find("saw_tuning=1 saw_on_air=1"), std::string::npos) << out;
    EXPECT_NE(out.find("first_sound_ms="), std::string::npos) << out;
    if (*c.status) {
        EXPECT_NE(out.find(std::string("status=") + c.status + "\n"), std::string::npos) << out;
    } else {
        EXPECT_EQ(out.find("status="), std::string::npos) << out;
    }
    EXPECT_NE(out.find(c.sound_line), std::string::npos) << out;

    const auto samples = output.samples();
    const std::size_t first = audio_test::first_sound_frame(samples);
    ASSERT_NE(first, std::string::npos) << "no sound reached the output";
    // A loaded CI machine may starve the output for a moment (a gap of
    // silence), so the tone is looked for in the best of a few short windows.
    const auto tone = clearest_tone(samples, first, 0.0, 0.5);
    EXPECT_NEAR(tone.frequency, 440, 25);
    EXPECT_GT(tone.amplitude, 0.03);
    if (c.sound_seconds > 0) {
        // The harness stops the playback as soon as it sees the end, which
        // would cut off what the ring still held.
        std::size_t last = samples.size() / 2;
        while (last > first && std::abs(samples[2 * last - 2]) < 0.01F && std::abs(samples[2 * last - 1]) < 0.01F)
            --last;
        EXPECT_GE(static_cast<double>(last - first) / 48000, c.sound_seconds * 0.9) << "the end cut the sound short";
    }
    if (*c.reloaded_segment) {
        EXPECT_EQ(server.count(c.reloaded_segment), 1u) << "the live playlist was not followed across reloads";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HlsThroughTheEngine,
    ::testing::Values(
        HarnessCase{"LiveTransportStream",
                    R"({"live": {"/live.m3u8": {"segment_file": "ts_aac.ts", "window": 3, "prefix": "/seg", "ext": ".ts"}}})",
                    "/live.m3u8", "5", "", "开始出声 aac 2ch 44100Hz", "/seg3.ts"},
        HarnessCase{"MasterToLiveVariant",
                    R"({"files": {"/master.m3u8": {"text": "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv/live.m3u8\n"}},
                        "live": {"/v/live.m3u8": {"segment_file": "ts_aac.ts", "window": 2, "prefix": "/v/s", "ext": ".ts"}}})",
                    "/master.m3u8", "4", "", "HLS 2 段 目标时长 1", "/v/s2.ts"},
        HarnessCase{"FragmentedMp4", "{}", "/fmp4.m3u8", "30", "直播已结束", "开始出声 mp4 2ch 44100Hz", "", 2.0},
        HarnessCase{"Id3AndAdts",
                    R"({"files": {"/a.m3u8": {"text": "#EXTM3U\n#EXTINF:1,\nid3.aac\n#EXTINF:1,\ntone.aac\n#EXTINF:1,\nid3.aac\n#EXT-X-ENDLIST\n"}}})",
                    "/a.m3u8", "30", "直播已结束", "开始出声 aac 2ch 44100Hz", "", 1.5},
        HarnessCase{"Mp3",
                    R"({"files": {"/m.m3u8": {"text": "#EXTM3U\n#EXTINF:1,\ntone.mp3\n#EXTINF:1,\ntone.mp3?2\n#EXTINF:1,\ntone.mp3?3\n#EXT-X-ENDLIST\n"}}})",
                    "/m.m3u8", "30", "直播已结束", "开始出声 mp3 2ch 44100Hz", "", 1.5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
