#include "engine/decode/media_decoder.h"
#include "engine/decode/media_source.h"

#include "engine/engine_test_support.h"
#include "engine/frame_fixtures.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace {

std::vector<std::uint8_t> read_tone(const std::string& name)
{
    std::ifstream in(audio_test::tones_dir() + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    return {bytes.begin(), bytes.end()};
}

// Counts frames and samples; stops after `limit` frames when given.
class CountingSink final : public korvane::FrameSink {
public:
    explicit CountingSink(int limit = -1) : limit_(limit) {}
    bool keep_going() override { return limit_ < 0 || frames < limit_; }
    void take_frame(const AVFrame& frame) override
    {
        ++frames;
        samples += frame.nb_samples;
        rate = frame.sample_rate;
        channels = frame.ch_layout.nb_channels;
        std::vector<float> interleaved;
        korvane::interleave_frame(frame, interleaved);
        for (float v : interleaved)
            peak = std::max(peak, std::fabs(v));
    }
    int frames = 0;
    long samples = 0;
    int rate = 0;
    int channels = 0;
    float peak = 0;

private:
    int limit_;
};

// Bytes from a vector; fails once `fail_at` bytes have been read.
class VectorReader final : public korvane::ByteReader {
public:
    explicit VectorReader(std::vector<std::uint8_t> bytes, std::size_t fail_at = SIZE_MAX)
        : bytes_(std::move(bytes)), fail_at_(fail_at)
    {
    }
    korvane::Result<std::size_t> read(std::span<std::uint8_t> into) override
    {
        if (pos_ >= fail_at_)
            return korvane::Failure{"connection reset"};
        const std::size_t n = std::min({into.size(), bytes_.size() - pos_, fail_at_ - pos_});
        std::memcpy(into.data(), bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t fail_at_;
    std::size_t pos_ = 0;
};

}  // namespace

TEST(DecodeMedia, EveryContinuousFormatDecodesToItsEnd)
{
    struct Case {
        const char* file;
        const char* hint;
        int rate;
        int channels;
        const char* logged;
    };
    for (const Case& c : {Case{"tone.mp3", "mp3", 44100, 2, "开始出声 mp3 2ch 44100Hz"},
                          Case{"tone.aac", "aac", 32000, 2, "开始出声 aac 2ch 32000Hz"},
                          Case{"tone.m4a", "mp4", 44100, 1, "开始出声 mp4 1ch 44100Hz"},
                          Case{"tone.ogg", "ogg", 22050, 1, "开始出声 ogg 1ch 22050Hz"}}) {
        audio_test::LogFolder log;
        const auto bytes = read_tone(c.file);
        korvane::MemorySource source(bytes);
        CountingSink sink;
        auto end = korvane::decode_media(source, c.hint, sink);
        ASSERT_TRUE(end.ok()) << c.file << ": " << end.error();
        EXPECT_EQ(*end, korvane::MediaEnd::EndOfInput) << c.file;
        EXPECT_EQ(sink.rate, c.rate) << c.file;
        EXPECT_EQ(sink.channels, c.channels) << c.file;
        // Eight seconds of tone at amplitude 0.5.
        EXPECT_NEAR(static_cast<double>(sink.samples) / c.rate, 8.0, 0.2) << c.file;
        EXPECT_NEAR(sink.peak, 0.5, 0.08) << c.file;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.logged}) << c.file;
    }
}

TEST(DecodeMedia, SinkThatSaysStopEndsTheLoopQuietly)
{
    const auto bytes = read_tone("tone.mp3");
    korvane::MemorySource source(bytes);
    CountingSink sink(3);
    auto end = korvane::decode_media(source, "mp3", sink);
    ASSERT_TRUE(end.ok());
    EXPECT_EQ(*end, korvane::MediaEnd::Stopped);
    EXPECT_EQ(sink.frames, 3);
}

TEST(DecodeMedia, InputThatIsNoPlayableContainerIsUnrecognised)
{
    std::mt19937 rng(11);
    std::vector<std::uint8_t> noise(200000);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(rng());
    // A WAV header: a container the library knows but the player does not take.
    std::vector<std::uint8_t> wav{'R', 'I', 'F', 'F', 0x24, 0x10, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                  16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0,
                                  'd', 'a', 't', 'a', 0, 0x10, 0, 0};
    wav.resize(wav.size() + 4096, 0);
    const std::vector<std::uint8_t> empty;
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* bytes;
        const char* hint;
    };
    for (const Case& c : {Case{"noise as mp3", &noise, "mp3"}, Case{"noise as aac", &noise, "aac"},
                          Case{"noise, no hint", &noise, "com/live"}, Case{"wav", &wav, "mp3"},
                          Case{"empty", &empty, "mp3"}}) {
        korvane::MemorySource source(*c.bytes);
        CountingSink sink;
        auto end = korvane::decode_media(source, c.hint, sink);
        ASSERT_FALSE(end.ok()) << c.name;
        EXPECT_TRUE(end.error().starts_with("无法识别的流：")) << c.name << ": " << end.error();
        EXPECT_EQ(sink.frames, 0) << c.name;
    }
}

TEST(DecodeMedia, LiveBodyThatFailsReportsTheReadersText)
{
    auto bytes = read_tone("tone.mp3");
    auto source = korvane::HttpStreamSource(std::make_unique<VectorReader>(bytes, 40000));
    CountingSink sink;
    auto end = korvane::decode_media(source, "mp3", sink);
    ASSERT_FALSE(end.ok());
    EXPECT_EQ(end.error(), "读取失败：connection reset");
    EXPECT_GT(sink.frames, 10);
}

TEST(HttpStreamSource, ForwardsReadsAndRefusesEverySeek)
{
    std::vector<std::uint8_t> bytes(100000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    korvane::HttpStreamSource source(std::make_unique<VectorReader>(bytes));
    EXPECT_FALSE(source.byte_len().has_value());
    AVIOContext* io = source.io();
    EXPECT_EQ(io->seekable, 0);
    EXPECT_EQ(io->buffer_size, korvane::kMediaSourceBuffer);
    EXPECT_LT(avio_size(io), 0);

    std::vector<std::uint8_t> got(100000);
    int total = 0;
    while (total < 100000) {
        const int n = avio_read(io, got.data() + total, 100000 - total);
        ASSERT_GT(n, 0);
        total += n;
    }
    EXPECT_EQ(got, bytes);
    std::uint8_t one = 0;
    EXPECT_EQ(avio_read(io, &one, 1), AVERROR_EOF);
    EXPECT_LT(avio_seek(io, 0, SEEK_SET), 0);
    EXPECT_LT(avio_seek(io, -10, SEEK_END), 0);
}

TEST(InterleaveFrame, ConvertsEverySampleLayoutToInterleavedFloats)
{
    struct Case {
        AVSampleFormat format;
        double left;
        double right;
        float expected_left;
        float expected_right;
    };
    for (const Case& c : {Case{AV_SAMPLE_FMT_FLTP, 0.5, -0.25, 0.5F, -0.25F},
                          Case{AV_SAMPLE_FMT_FLT, 0.5, -0.25, 0.5F, -0.25F},
                          Case{AV_SAMPLE_FMT_DBLP, 0.75, -1.0, 0.75F, -1.0F},
                          Case{AV_SAMPLE_FMT_S16, 16384, -32768, 0.5F, -1.0F},
                          Case{AV_SAMPLE_FMT_S16P, 16384, -32768, 0.5F, -1.0F},
                          Case{AV_SAMPLE_FMT_S32P, 1073741824.0, -2147483648.0, 0.5F, -1.0F},
                          Case{AV_SAMPLE_FMT_U8, 192, 0, 0.5F, -1.0F}}) {
        auto frame = audio_test::make_frame(c.format, 2, 3, 44100,
                                            [&](int, int ch) { return ch == 0 ? c.left : c.right; });
        std::vector<float> out;
        ASSERT_EQ(korvane::interleave_frame(*frame, out), 2U) << av_get_sample_fmt_name(c.format);
        ASSERT_EQ(out.size(), 6U);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(out[i * 2], c.expected_left) << av_get_sample_fmt_name(c.format);
            EXPECT_FLOAT_EQ(out[i * 2 + 1], c.expected_right) << av_get_sample_fmt_name(c.format);
        }
    }
    // Planar channels end up in frame order.
    auto ramp = audio_test::make_frame(AV_SAMPLE_FMT_FLTP, 3, 2, 8000,
                                       [](int i, int ch) { return i * 10 + ch; });
    std::vector<float> out;
    ASSERT_EQ(korvane::interleave_frame(*ramp, out), 3U);
    EXPECT_EQ(out, (std::vector<float>{0, 1, 2, 10, 11, 12}));
}
