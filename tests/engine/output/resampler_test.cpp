/*
 * Tests resample_into_ring and SampleRing. resample_into_ring turns decoded buffers of any channel
 * count and rate into stereo frames at the shared output rate, and appends them to the shared
 * ring. A ResamplerState carries the fractional position and the last input frame from call to
 * call, so every buffer of a stream must pass the same state. A buffer's last frame is only
 * interpolated from once the next buffer arrives. Appending waits for room below ring_limit unless
 * the RingTurn shows the request superseded or the wait given up.
 */
#include "engine/output/resampler.h"
#include "engine/shared_audio_state.h"

#include "engine/engine_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using korvane::ResamplerState;
using korvane::SharedAudioState;

namespace {

// Empties the ring under its lock, front first, as the output takes samples.
std::vector<float> drain(SharedAudioState& shared)
{
    std::vector<float> out;
    std::lock_guard lock(shared.ring_lock);
    while (!shared.ring.empty())
        out.push_back(shared.ring.pop_front_or_zero());
    return out;
}

// A ramp 0, 1, 2, ... of `frames` stereo frames (right = -left).
std::vector<float> stereo_ramp(std::size_t from, std::size_t frames)
{
    std::vector<float> v;
    for (std::size_t i = from; i < from + frames; ++i) {
        v.push_back(static_cast<float>(i));
        v.push_back(-static_cast<float>(i));
    }
    return v;
}

}  // namespace

TEST(Resampler, MonoAt22050OnA48000DeviceGivesEqualChannelsAndAbout218FramesPerInputFrame)
{
    SharedAudioState shared;
    ResamplerState state;
    std::vector<float> mono(22050);
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = std::sin(static_cast<float>(i) * 0.05F);
    korvane::resample_into_ring(state, mono, 1, 22050, shared);
    const auto out = drain(shared);
    // out.size() / 2 is the frame count. One second at 22050 should give about 48000 frames, a
    // ratio of about 2.177.
    const double ratio = static_cast<double>(out.size() / 2) / static_cast<double>(mono.size());
    EXPECT_NEAR(ratio, 48000.0 / 22050.0, 0.001);
    // Mono input goes to both channels, so every pair must match exactly.
    for (std::size_t i = 0; i < out.size(); i += 2)
        ASSERT_EQ(out[i], out[i + 1]) << i;
    // Output frame k lies at input position k × 22050 / 48000.
    const double pos = 100 * 22050.0 / 48000.0;
    // Worked case: output frame 100 (floats 200 and 201) lies at input 100 × 22050 / 48000 =
    // 45.9375. It is therefore mono[45] plus 0.9375 of the step to mono[46].
    const auto i0 = static_cast<std::size_t>(pos);
    const double t = pos - static_cast<double>(i0);
    EXPECT_NEAR(out[200], mono[i0] + (mono[i0 + 1] - mono[i0]) * t, 1e-6);
}

TEST(Resampler, ConsecutiveBuffersJoinWithoutASeam)
{
    // The same ramp in one buffer and split into two gives the same output:
    // the frame that falls between the buffers interpolates across them.
    const auto whole = stereo_ramp(0, 1000);
    SharedAudioState one;
    ResamplerState s1;
    korvane::resample_into_ring(s1, whole, 2, 44100, one);
    const auto expected = drain(one);

    SharedAudioState two;
    ResamplerState s2;
    const auto first = stereo_ramp(0, 437);
    const auto second = stereo_ramp(437, 563);
    korvane::resample_into_ring(s2, first, 2, 44100, two);
    // A negative pos above -1 means the next output frame lies between the kept last frame and the
    // second buffer's first frame.
    EXPECT_LT(s2.pos, 0.0);
    EXPECT_GE(s2.pos, -1.0);
    korvane::resample_into_ring(s2, second, 2, 44100, two);
    const auto got = drain(two);

    // The split at 437 frames must neither add nor lose a frame. Values may differ only by
    // rounding.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], expected[i], 1e-3) << i;
}

TEST(Resampler, SingleFrameBufferOnlyMovesPositionBackAndBecomesLast)
{
    SharedAudioState shared;
    ResamplerState state;
    const std::vector<float> frame{0.25F, -0.5F};
    // At equal rates a single frame gives no output. It becomes last, and pos moves back one frame
    // to -1.
    korvane::resample_into_ring(state, frame, 2, 48000, shared);
    EXPECT_TRUE(drain(shared).empty());
    EXPECT_TRUE(state.primed);
    EXPECT_DOUBLE_EQ(state.pos, -1.0);
    EXPECT_EQ(state.last[0], 0.25F);
    EXPECT_EQ(state.last[1], -0.5F);

    // The next buffer starts by interpolating from that frame.
    const std::vector<float> next{1.0F, 1.0F, 0.0F, 0.0F};
    korvane::resample_into_ring(state, next, 2, 48000, shared);
    const auto out = drain(shared);
    ASSERT_GE(out.size(), 4U);
    // With pos at -1, output frame 0 is the held frame itself, and frame 1 is the new buffer's
    // first frame.
    EXPECT_EQ(out[0], 0.25F);
    EXPECT_EQ(out[1], -0.5F);
    EXPECT_EQ(out[2], 1.0F);
}

TEST(Resampler, SurroundBufferKeepsOnlyTheFirstTwoChannels)
{
    SharedAudioState shared;
    ResamplerState state;
    std::vector<float> six;
    for (int i = 0; i < 10; ++i)
        six.insert(six.end(), {0.1F, 0.2F, 0.9F, 0.9F, 0.9F, 0.9F});
    // Channels past the first two are dropped, not mixed in, so no 0.9 may appear.
    korvane::resample_into_ring(state, six, 6, 48000, shared);
    const auto out = drain(shared);
    ASSERT_EQ(out.size(), 18U);  // 9 frames: the last input frame waits for the next buffer
    for (std::size_t i = 0; i < out.size(); i += 2) {
        EXPECT_FLOAT_EQ(out[i], 0.1F);
        EXPECT_FLOAT_EQ(out[i + 1], 0.2F);
    }
}

TEST(Resampler, IgnoresBuffersWithoutAWholeFrameAndReadsUnknownRatesAsDefaults)
{
    SharedAudioState shared;
    ResamplerState state;
    const std::vector<float> one{0.5F};
    // Half a stereo frame, or a channel count of 0, leaves the state unprimed and the ring empty.
    korvane::resample_into_ring(state, one, 2, 48000, shared);
    korvane::resample_into_ring(state, one, 0, 48000, shared);
    EXPECT_FALSE(state.primed);
    EXPECT_TRUE(drain(shared).empty());

    // Rate 0 reads as 44100; an output rate of 8000 or less as 8000.
    std::vector<float> mono(4411, 0.0F);
    // 4411 frames at the default 44100 span 4410 intervals: 4410 × 48000 / 44100 = 4800 output
    // frames.
    korvane::resample_into_ring(state, mono, 1, 0, shared);
    EXPECT_NEAR(static_cast<double>(drain(shared).size() / 2), 4800.0, 2.0);

    SharedAudioState slow;
    slow.output_rate = 4000;
    ResamplerState s2;
    std::vector<float> sec(8001, 0.0F);
    // The output rate 4000 is read as 8000, so 8001 frames at 8000 give exactly 8000 stereo
    // frames, with the last input frame held back.
    korvane::resample_into_ring(s2, sec, 1, 8000, slow);
    EXPECT_EQ(drain(slow).size(), 2U * 8000U);
    // Both values equal 4 s of stereo: 48000 × 2 × 4 and 8000 × 2 × 4. 4000 × 2 × 4 would give
    // 32000 instead.
    EXPECT_EQ(korvane::ring_limit(4000), 64000U);
    EXPECT_EQ(korvane::ring_limit(48000), 384000U);
}

TEST(Resampler, FullRingMakesTheNextAppendWaitUntilTheOutputTakesAFrame)
{
    SharedAudioState shared;
    {
        std::lock_guard lock(shared.ring_lock);
        for (std::size_t i = 0; i < korvane::ring_limit(48000); ++i)
            shared.ring.push_back(0.0F);
    }
    // With the ring at its limit and no turn given, the call must still be blocked after 50 ms.
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        ResamplerState state;
        const std::vector<float> buffer{0.5F, 0.5F, 0.5F, 0.5F};
        korvane::resample_into_ring(state, buffer, 2, 48000, shared);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    {
        std::lock_guard lock(shared.ring_lock);
        EXPECT_EQ(shared.ring.size(), korvane::ring_limit(48000));
        // The two-frame buffer yields one output frame at equal rates. Taking one stereo frame out
        // is enough for the call to finish, and it leaves the ring at its limit again.
        shared.ring.pop_front_or_zero();
        shared.ring.pop_front_or_zero();
    }
    audio_test::join_within(worker, [&] { return returned.load(); }, std::chrono::milliseconds(10000),
                            "resample_into_ring, once the full ring had room,");
    EXPECT_TRUE(returned.load());
    std::lock_guard lock(shared.ring_lock);
    EXPECT_EQ(shared.ring.size(), korvane::ring_limit(48000));
}

// A buffer whose rest is dropped (the ring full and the wait given up, or the
// request superseded) still moves the state past it, so the next buffer of
// the stream carries on from where it would have.
TEST(Resampler, DroppedRestOfABufferStillMovesTheStatePastIt)
{
    const std::vector<float> buffer = stereo_ramp(0, 1000);
    ResamplerState whole;
    SharedAudioState roomy;
    // The reference run into a roomy ring; each cut run must end with the same pos and last.
    EXPECT_TRUE(korvane::resample_into_ring(whole, buffer, 2, 44100, roomy));

    struct Case {
        const char* what;
        std::function<void(SharedAudioState&)> make;
        korvane::RingTurn turn;
    };
    const auto fill = [](SharedAudioState& s) {
        std::lock_guard lock(s.ring_lock);
        // Leaves room for 10 stereo frames, far fewer than the buffer's roughly 1088 output
        // frames, so the append stops partway.
        while (s.ring.size() < korvane::ring_limit(48000) - 2 * 10)
            s.ring.push_back(0.0F);
    };
    const Case cases[] = {
        {"the wait given up", fill, {0, [] { return false; }}},
        // An ended output no longer ends the wait by itself (the playback
        // waits for the next request); the turn's own test still does.
        {"the output ended, the wait given up",
         [&](SharedAudioState& s) {
             fill(s);
             s.output_ended = true;
         },
         {0, [] { return false; }}},
        {"superseded", [](SharedAudioState& s) { s.generation = 5; }, {4, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedAudioState shared;
        c.make(shared);
        ResamplerState cut;
        // False reports that the buffer did not wholly reach the ring.
        EXPECT_FALSE(korvane::resample_into_ring(cut, buffer, 2, 44100, shared, c.turn));
        // The state must move past the whole buffer even though its rest was dropped.
        EXPECT_DOUBLE_EQ(cut.pos, whole.pos);
        EXPECT_EQ(cut.last, whole.last);
        std::lock_guard lock(shared.ring_lock);
        // The partial append never pushes the ring past its limit.
        EXPECT_LE(shared.ring.size(), korvane::ring_limit(48000));
    }
}

TEST(SampleRing, KeepsOrderAcrossGrowthAndWrapAround)
{
    // Starting at capacity 4 and gaining two floats a round, the ring must grow repeatedly while
    // it wraps. After 50 rounds, 350 floats went in and 250 came out, leaving 100 held.
    korvane::SampleRing ring(4);
    float next_in = 0;
    float next_out = 0;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 7; ++i)
            ring.push_back(next_in++);
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(ring.pop_front_or_zero(), next_out++);
    }
    EXPECT_EQ(ring.size(), 100U);
    const auto capacity = ring.capacity();
    // clear keeps the allocated capacity. Popping an empty ring returns 0.
    ring.clear();
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.capacity(), capacity);
    EXPECT_EQ(ring.pop_front_or_zero(), 0.0F);
}

// Room made at once keeps the floats held, in order, also when they wrap
// around the end of the old buffer; asking for less never shrinks it.
TEST(SampleRing, ReserveKeepsWhatIsHeld)
{
    korvane::SampleRing ring(8);
    for (int i = 0; i < 6; ++i)
        ring.push_back(static_cast<float>(i));
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(ring.pop_front_or_zero(), static_cast<float>(i));
    for (int i = 6; i < 12; ++i)
        ring.push_back(static_cast<float>(i));  // wraps: 4..11 held
    // Floats 4..11 now sit split across the end of the 8-slot buffer, and reserve must carry them
    // over in order.
    ring.reserve(100);
    EXPECT_EQ(ring.capacity(), 100U);
    ring.reserve(10);
    EXPECT_EQ(ring.capacity(), 100U);
    ASSERT_EQ(ring.size(), 8U);
    // 88 more floats make 96 held, within the 100 reserved, so the capacity stays 100.
    for (int i = 12; i < 100; ++i)
        ring.push_back(static_cast<float>(i));
    EXPECT_EQ(ring.capacity(), 100U);  // full, not grown
    for (int i = 4; i < 100; ++i)
        ASSERT_EQ(ring.pop_front_or_zero(), static_cast<float>(i));
    EXPECT_TRUE(ring.empty());
}
