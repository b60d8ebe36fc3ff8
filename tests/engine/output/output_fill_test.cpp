#include "engine/output/audio_output.h"
#include "engine/output/output_fill.h"
#include "engine/output/resampler.h"
#include "engine/shared_audio_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using korvane::SharedAudioState;

namespace {

void put(SharedAudioState& shared, std::initializer_list<float> values)
{
    std::lock_guard lock(shared.ring_lock);
    for (float v : values)
        shared.ring.push_back(v);
}

}  // namespace

TEST(FillOutput, StereoDeviceGetsRingSamplesScaledByTheVolume)
{
    SharedAudioState shared;
    shared.volume = 70;
    put(shared, {0.5F, -0.25F, 1.0F, 0.0F});
    std::vector<float> out(4, 9.0F);
    korvane::fill_output(out, 2, shared);
    const float gain = 70.0F / 100.0F;
    EXPECT_EQ(out, (std::vector<float>{0.5F * gain, -0.25F * gain, 1.0F * gain, 0.0F}));
    EXPECT_TRUE(shared.ring.empty());
}

TEST(FillOutput, MapsStereoOntoTheDeviceChannels)
{
    struct Case {
        std::size_t channels;
        std::size_t out_size;
        std::vector<float> expected;
    };
    const std::vector<Case> cases{
        // mono: the average of left and right
        {1, 2, {(0.5F + 0.25F) * 0.5F, (-1.0F + 0.0F) * 0.5F}},
        // six channels: left, right and four zeros per frame
        {6, 12, {0.5F, 0.25F, 0, 0, 0, 0, -1.0F, 0.0F, 0, 0, 0, 0}},
        // a buffer longer than the ring's content: the rest is silence
        {2, 8, {0.5F, 0.25F, -1.0F, 0.0F, 0, 0, 0, 0}},
        // an odd slot at the end takes only the left sample
        {2, 3, {0.5F, 0.25F, -1.0F}},
    };
    for (const auto& c : cases) {
        SharedAudioState shared;
        shared.volume = 100;
        put(shared, {0.5F, 0.25F, -1.0F, 0.0F});
        std::vector<float> out(c.out_size, 9.0F);
        korvane::fill_output(out, c.channels, shared);
        EXPECT_EQ(out, c.expected) << c.channels << " channels, " << c.out_size << " slots";
    }
}

TEST(FillOutput, OnlyOneFloatLeftPairsItWithSilence)
{
    SharedAudioState shared;
    shared.volume = 100;
    put(shared, {0.75F});
    std::vector<float> out(2, 9.0F);
    korvane::fill_output(out, 2, shared);
    EXPECT_EQ(out, (std::vector<float>{0.75F, 0.0F}));
}

TEST(OutputConversions, SixteenBitSamplesFollowTheDeviceRules)
{
    struct Case {
        float in;
        std::int16_t i16;
        std::uint16_t u16;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{1.5F, 32767, 65535}, Case{-1.0F, -32767, 0}, Case{0.5F, 16383, 49151},
                          Case{0.0F, 0, 32767}, Case{1.0F, 32767, 65535}, Case{-2.0F, -32767, 0},
                          Case{-0.5F, -16383, 16383}, Case{nan, 0, 32767}}) {
        EXPECT_EQ(korvane::sample_to_i16(c.in), c.i16) << c.in;
        EXPECT_EQ(korvane::sample_to_u16(c.in), c.u16) << c.in;
    }
}

TEST(OutputConversions, SixteenBitCallbacksConvertWhatFillOutputGives)
{
    auto shared = std::make_shared<SharedAudioState>();
    shared->volume = 100;
    put(*shared, {1.5F, -1.0F, 0.5F, 0.0F});
    korvane::OutputCallbackContext ctx;
    ctx.shared = shared;
    ctx.channels = 2;
    ctx.scratch.resize(4);
    std::vector<std::int16_t> i16(4);
    korvane::output_callback_i16(&ctx, reinterpret_cast<Uint8*>(i16.data()), 8);
    EXPECT_EQ(i16, (std::vector<std::int16_t>{32767, -32767, 16383, 0}));

    put(*shared, {0.0F, -1.0F});
    std::vector<std::uint16_t> u16(4);
    korvane::output_callback_u16(&ctx, reinterpret_cast<Uint8*>(u16.data()), 8);
    EXPECT_EQ(u16, (std::vector<std::uint16_t>{32767, 0, 32767, 32767}));

    // After the device has stopped the callbacks leave the ring alone.
    put(*shared, {0.5F, 0.5F});
    shared->output_ended = true;
    std::vector<float> f32(2, 9.0F);
    korvane::output_callback_f32(&ctx, reinterpret_cast<Uint8*>(f32.data()), 8);
    EXPECT_EQ(f32, (std::vector<float>{0.0F, 0.0F}));
    EXPECT_EQ(shared->ring.size(), 2U);
}

TEST(OutputSampleTypes, ServesFloatAndSixteenBitAndNamesTheRest)
{
    EXPECT_EQ(korvane::output_sample_type(AUDIO_F32SYS), korvane::OutputSampleType::F32);
    EXPECT_EQ(korvane::output_sample_type(AUDIO_S16SYS), korvane::OutputSampleType::I16);
    EXPECT_EQ(korvane::output_sample_type(AUDIO_U16SYS), korvane::OutputSampleType::U16);
    struct Case {
        SDL_AudioFormat format;
        const char* name;
    };
    for (const Case& c : {Case{AUDIO_S8, "I8"}, Case{AUDIO_U8, "U8"}, Case{AUDIO_S32SYS, "I32"}}) {
        EXPECT_FALSE(korvane::output_sample_type(c.format).has_value()) << c.name;
        EXPECT_EQ(korvane::sample_type_name(c.format), c.name);
    }
    const SDL_AudioFormat foreign_float = SDL_BYTEORDER == SDL_LIL_ENDIAN ? AUDIO_F32MSB : AUDIO_F32LSB;
    EXPECT_FALSE(korvane::output_sample_type(foreign_float).has_value());
    EXPECT_EQ(korvane::sample_type_name(foreign_float).substr(0, 3), "F32");
    EXPECT_EQ(korvane::sample_type_name(foreign_float).size(), 5U);
}

namespace {

// `seconds` of a stereo ramp at the output rate (one output frame for each
// input frame, the values running on from `from`) through the resampler
// into the ring for request `generation`.
void feed(SharedAudioState& shared, korvane::ResamplerState& state, std::uint64_t generation, double seconds,
          float& from)
{
    const auto frames = static_cast<std::size_t>(seconds * 48000);
    std::vector<float> samples;
    for (std::size_t i = 0; i < frames; ++i, from += 1e-5F) {
        samples.push_back(from);
        samples.push_back(-from);
    }
    korvane::resample_into_ring(state, samples, 2, 48000, shared, korvane::RingTurn{generation, {}});
}

std::size_t floats_held(SharedAudioState& shared)
{
    std::lock_guard lock(shared.ring_lock);
    return shared.ring.size();
}

bool silent(const std::vector<float>& out)
{
    return std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0F; });
}

}  // namespace

// A new request's sound starts only once the ring holds the start level:
// until then the output plays silence and takes nothing, however many
// buffers it asks for.
TEST(StartLevel, NewRequestsSoundStartsOnceTheRingHoldsTheStartLevel)
{
    SharedAudioState shared;
    shared.volume = 100;
    const std::uint64_t request = shared.begin_play();
    korvane::ResamplerState state;
    float value = 0.5F;
    feed(shared, state, request, 0.3, value);
    const std::size_t held = floats_held(shared);
    ASSERT_LT(held, korvane::start_level(48000));
    std::vector<float> out(2 * 1024, 9.0F);
    for (int call = 0; call < 5; ++call) {
        korvane::fill_output(out, 2, shared);
        EXPECT_TRUE(silent(out)) << "call " << call;
    }
    EXPECT_EQ(floats_held(shared), held);

    feed(shared, state, request, 0.25, value);
    ASSERT_GE(floats_held(shared), korvane::start_level(48000));
    korvane::fill_output(out, 2, shared);
    // From the first frame of the request's sound on.
    EXPECT_EQ(out[0], 0.5F);
    EXPECT_EQ(out[1], -0.5F);
    EXPECT_FALSE(silent(out));
}

// A ring that runs dry while its stream still plays holds silence until it
// holds the start level again, and keeps what it has meanwhile: the sound
// goes on from where it stopped, rather than as each frame arrives.
TEST(StartLevel, RingThatRunsDryHoldsSilenceUntilItHoldsTheStartLevelAgain)
{
    SharedAudioState shared;
    shared.volume = 100;
    const std::uint64_t request = shared.begin_play();
    korvane::ResamplerState state;
    float value = 0.25F;
    feed(shared, state, request, 0.6, value);
    std::vector<float> out(2 * 1024, 9.0F);
    float last = 0.0F;
    while (floats_held(shared) >= out.size()) {
        korvane::fill_output(out, 2, shared);
        ASSERT_FALSE(silent(out));
        last = out[out.size() - 2];
    }
    const std::size_t rest = floats_held(shared);
    ASSERT_GT(rest, 0U);
    korvane::fill_output(out, 2, shared);
    EXPECT_TRUE(silent(out)) << "a buffer the ring could not fill was played";
    feed(shared, state, request, 0.1, value);
    korvane::fill_output(out, 2, shared);
    EXPECT_TRUE(silent(out)) << "the ring played again short of the start level";
    EXPECT_EQ(floats_held(shared), rest + 2 * 4800);

    feed(shared, state, request, 0.8, value);
    ASSERT_GE(floats_held(shared), korvane::start_level(48000));
    korvane::fill_output(out, 2, shared);
    EXPECT_FLOAT_EQ(out[0], last + 1e-5F) << "sound was lost at the gap";
}

// A stop leaves nothing held back: the output plays what the ring holds.
TEST(StartLevel, StoppedRingHoldsNothingBack)
{
    SharedAudioState shared;
    shared.volume = 100;
    shared.begin_play();
    shared.begin_stop();
    put(shared, {0.5F, 0.25F});
    std::vector<float> out(4, 9.0F);
    korvane::fill_output(out, 2, shared);
    EXPECT_EQ(out, (std::vector<float>{0.5F, 0.25F, 0.0F, 0.0F}));
}
