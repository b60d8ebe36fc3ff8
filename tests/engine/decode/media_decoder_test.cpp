/*
 * Tests decode_media, the two media sources and interleave_frame against tone files, fixture files
 * and synthetic byte readers. MemorySource serves bytes held in memory, while HttpStreamSource
 * wraps a ByteReader as a non-seekable live body; decode_media reads either one with a format
 * hint, hands each decoded frame to a FrameSink and returns how the decode ended or its failure
 * text. CountingSink records what arrives and can ask to stop, and VectorReader and EndlessReader
 * model live bodies that fail at a chosen byte or never end, optionally slowly. SoundWatch limits
 * a live stream by bytes (watch.bytes) and by time (watch.within).
 */
#include "engine/decode/media_decoder.h"
#include "engine/decode/media_source.h"

#include "engine/engine_test_support.h"
#include "engine/frame_fixtures.h"
#include "engine/media_fixtures.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace {

// Reads the whole tone file as raw bytes; if the file cannot be opened, the insertion from its
// buffer writes nothing and the result is empty.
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
    // A limit of -1 means no limit, and keep_going then always answers true; otherwise it answers
    // false once frames reaches the limit, for example after the third frame with a limit of 3.
    explicit CountingSink(int limit = -1) : limit_(limit) {}
    bool keep_going() override { return limit_ < 0 || frames < limit_; }
    // rate and channels keep the last frame's values, and peak is the largest absolute sample
    // after interleave_frame turns any sample format into floats, so peaks compare across formats.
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
    // fail_at defaults to SIZE_MAX, so without it the reader never fails and returns 0 once its
    // bytes are used up.
    explicit VectorReader(std::vector<std::uint8_t> bytes, std::size_t fail_at = SIZE_MAX)
        : bytes_(std::move(bytes)), fail_at_(fail_at)
    {
    }
    korvane::Result<std::size_t> read(std::span<std::uint8_t> into) override
    {
        // Once pos_ reaches fail_at, every later read fails with the same text, which the tests
        // below expect to find after a fixed prefix.
        if (pos_ >= fail_at_)
            return korvane::Failure{"connection reset"};
        // n is capped by the caller's span, the bytes left and the bytes before fail_at; for
        // example, 100000 bytes with fail_at 40000, pos_ 32768 and a 32768-byte span gives
        // min(32768, 67232, 7232) = 7232, and the next read fails.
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

// Each case decodes a whole file from memory and must end with EndOfInput, at the file's own rate
// and channel count, with about eight seconds of sound peaking near 0.5 and exactly one log line;
// the m4a file takes the hint "mp4".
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

// With a limit of 3, the sink refuses more after the third frame, and decode_media must then end
// with Stopped rather than an error and deliver no further frame.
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
    // A fixed seed gives the same noise on every run.
    std::mt19937 rng(11);
    std::vector<std::uint8_t> noise(200000);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(rng());
    // A WAV header: a container the library knows but the player does not take.
    std::vector<std::uint8_t> wav{'R', 'I', 'F', 'F', 0x24, 0x10, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                  16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0,
                                  'd', 'a', 't', 'a', 0, 0x10, 0, 0};
    // 4096 zero bytes of sample data follow the header, so the input is a whole header plus data.
    wav.resize(wav.size() + 4096, 0);
    const std::vector<std::uint8_t> empty;
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* bytes;
        const char* hint;
    };
    // Every case must fail with the unrecognised-stream prefix and no frame at the sink: noise
    // with a hint or with a hint that names no format, a WAV container, and empty input.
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

// The reader fails after 40000 bytes of a valid MP3, so more than ten frames decode first; the
// error is then the reader's own text after the fixed prefix.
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
    // Byte i holds i*7 mod 256, so a dropped or reordered byte changes the comparison below.
    std::vector<std::uint8_t> bytes(100000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    korvane::HttpStreamSource source(std::make_unique<VectorReader>(bytes));
    // A live source reports no length, is marked non-seekable with a buffer of kMediaSourceBuffer,
    // and avio_size gives a negative error.
    EXPECT_FALSE(source.byte_len().has_value());
    AVIOContext* io = source.io();
    EXPECT_EQ(io->seekable, 0);
    EXPECT_EQ(io->buffer_size, korvane::kMediaSourceBuffer);
    EXPECT_LT(avio_size(io), 0);

    std::vector<std::uint8_t> got(100000);
    int total = 0;
    // avio_read may return fewer bytes than asked for, so reading loops until all 100000 arrive; a
    // zero or negative return ends the test at once through ASSERT_GT.
    while (total < 100000) {
        const int n = avio_read(io, got.data() + total, 100000 - total);
        ASSERT_GT(n, 0);
        total += n;
    }
    EXPECT_EQ(got, bytes);
    std::uint8_t one = 0;
    // Past the last byte a read gives AVERROR_EOF, and both an absolute seek and an end-relative
    // seek must fail.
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
    // Each case fills a 2-channel, 3-sample frame with one value per channel and expects floats
    // scaled to full range: S16 16384/32768 = 0.5, S32 2^30/2^31 = 0.5, and U8 centred at 128, so
    // 192 gives (192-128)/128 = 0.5 and 0 gives -1.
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
        // The return value is the channel count, and out holds channels × samples floats, sample
        // by sample.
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
    // Three planar channels of two samples each: value i*10+ch lands at out[i*3+ch], so channel
    // order is kept within each sample.
    ASSERT_EQ(korvane::interleave_frame(*ramp, out), 3U);
    EXPECT_EQ(out, (std::vector<float>{0, 1, 2, 10, 11, 12}));
}

namespace {

// A live body: `head`, then `tail` repeated without end, handed out
// `piece` bytes per read (after `pause` each, once the head is read). Counts
// what it handed out.
class EndlessReader final : public korvane::ByteReader {
public:
    // piece caps every read, however large the span, and pause sets the pace; for example, 1024
    // bytes every 10 ms is about 100 KiB/s.
    EndlessReader(std::vector<std::uint8_t> head, std::vector<std::uint8_t> tail, std::size_t piece = 16384,
                  std::chrono::milliseconds pause = std::chrono::milliseconds(0))
        : head_(std::move(head)), tail_(std::move(tail)), piece_(piece), pause_(pause)
    {
    }
    korvane::Result<std::size_t> read(std::span<std::uint8_t> into) override
    {
        const std::size_t n = std::min(into.size(), piece_);
        for (std::size_t i = 0; i < n; ++i, ++pos_)
            into[i] = pos_ < head_.size() ? head_[pos_] : tail_[(pos_ - head_.size()) % tail_.size()];
        // The pause applies only to reads that end past the head, so the good start arrives at
        // once and only what follows is slowed; with an empty head, every read pauses.
        if (pos_ > head_.size() && pause_.count() > 0)
            std::this_thread::sleep_for(pause_);
        return n;
    }
    // Counts every byte handed out, the head included; the tests compare this count to bounds on
    // how far decode_media reads.
    std::uint64_t handed_out() const { return pos_; }

private:
    std::vector<std::uint8_t> head_, tail_;
    std::size_t piece_;
    std::chrono::milliseconds pause_;
    std::uint64_t pos_ = 0;
};

std::vector<std::uint8_t> noise_bytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// At most n bytes from the start of the tone, or the whole file if it is shorter.
std::vector<std::uint8_t> first_bytes(const std::string& tone, std::size_t n)
{
    auto bytes = read_tone(tone);
    bytes.resize(std::min(n, bytes.size()));
    return bytes;
}

}  // namespace

// Each stream is 64 KiB of real tone followed by a repeating tail of zeros or noise with no sound
// in it; with the time bound at ten minutes, only watch.bytes can end the decode, which must fail
// with kNoSoundText after more than 20 frames.
TEST(DecodeMedia, LiveStreamThatTurnsIntoZerosOrNoiseFailsAfterReadingABoundedAmount)
{
    struct Case {
        const char* name;
        const char* tone;
        const char* hint;
        std::vector<std::uint8_t> tail;
    };
    const std::vector<Case> cases{
        {"mp3, then zeros", "tone.mp3", "mp3", std::vector<std::uint8_t>(65536, 0)},
        {"mp3, then noise", "tone.mp3", "mp3", noise_bytes(1 << 20, 3)},
        {"aac, then zeros", "tone.aac", "aac", std::vector<std::uint8_t>(65536, 0)},
        {"aac, then noise", "tone.aac", "aac", noise_bytes(1 << 20, 4)},
    };
    for (const Case& c : cases) {
        korvane::SoundWatch watch;
        watch.within = std::chrono::minutes(10);  // only the amount ends it here
        auto reader = std::make_unique<EndlessReader>(first_bytes(c.tone, 65536), c.tail);
        // The reference is taken before the reader moves into the source, so its count can be read
        // after decoding, while source still owns the reader.
        const EndlessReader& counted = *reader;
        korvane::HttpStreamSource source(std::move(reader));
        CountingSink sink;
        auto end = korvane::decode_media(source, c.hint, sink, watch);
        ASSERT_FALSE(end.ok()) << c.name;
        EXPECT_EQ(end.error(), korvane::kNoSoundText) << c.name;
        EXPECT_GT(sink.frames, 20) << c.name;
        // The good start, the bound, and a read-ahead buffer or two.
        EXPECT_LT(counted.handed_out(), 65536 + watch.bytes + 4 * korvane::kMediaSourceBuffer) << c.name;
    }
}

// The failure must take at least watch.within from the start of decoding and still come after more
// than 20 frames from the tone start.
TEST(DecodeMedia, LiveStreamThatBringsNoSoundForTheTimeBoundFails)
{
    korvane::SoundWatch watch;
    watch.within = std::chrono::milliseconds(300);
    // Noise at about 100 KiB/s: far from the amount bound within that time.
    auto reader = std::make_unique<EndlessReader>(first_bytes("tone.mp3", 65536), noise_bytes(1 << 20, 5), 1024,
                                                  std::chrono::milliseconds(10));
    korvane::HttpStreamSource source(std::move(reader));
    CountingSink sink;
    const auto start = std::chrono::steady_clock::now();
    auto end = korvane::decode_media(source, "mp3", sink, watch);
    ASSERT_FALSE(end.ok());
    EXPECT_EQ(end.error(), korvane::kNoSoundText);
    EXPECT_GE(std::chrono::steady_clock::now() - start, watch.within);
    EXPECT_GT(sink.frames, 20);
}

// The bytes as a live body (non-seekable, read as it comes) or in memory.
std::unique_ptr<korvane::MediaSource> live_or_memory_source(const std::vector<std::uint8_t>& bytes, bool live)
{
    // The live form wraps the bytes in a VectorReader with no failure point, so both forms end at
    // the last byte and the same expectations hold for each.
    if (live)
        return std::make_unique<korvane::HttpStreamSource>(std::make_unique<VectorReader>(bytes));
    return std::make_unique<korvane::MemorySource>(bytes);
}

// Both sources must reach EndOfInput after more than three frames, so the refused junk frame is
// dropped instead of ending the decode.
TEST(DecodeMedia, AacJoinedMidStreamDropsTheFramesTheDecoderCannotUse)
{
    // What a listener received on joining a 64 kbit/s ADTS stream: a false
    // sync word first, whose junk frame the decoder refuses as a feature it
    // lacks.
    const auto bytes =
        korvane::testing::read_file_bytes(std::filesystem::path(KORVANE_SOURCE_DIR)
                                          / "tests/engine/data/aac_joined_midstream.aac");
    ASSERT_EQ(bytes.size(), 2000U);
    for (const bool live : {true, false}) {
        const std::unique_ptr<korvane::MediaSource> source = live_or_memory_source(bytes, live);
        CountingSink sink;
        auto end = korvane::decode_media(*source, "aac", sink, korvane::SoundWatch{});
        ASSERT_TRUE(end.ok()) << live << ": " << end.error();
        EXPECT_EQ(*end, korvane::MediaEnd::EndOfInput) << live;
        EXPECT_GT(sink.frames, 3) << live;
    }
}

// The reader fails exactly at the end of the 24 KiB, so each run must end with the reader's text
// after more than five frames, which shows the stream was recognised from those bytes alone.
TEST(DecodeMedia, HintedRawStreamJoinedMidFrameIsFoundFromItsFirstFrames)
{
    // 24 KiB from the middle of a frame: a few dozen frames, where the
    // library's probe alone wants hundreds in a row. Read as a live body that
    // then fails, so nothing beyond those bytes can help.
    for (const auto& [tone, hint] : {std::pair{"tone.mp3", "mp3"}, std::pair{"tone.aac", "aac"}}) {
        auto bytes = read_tone(tone);
        bytes.erase(bytes.begin(), bytes.begin() + 1001);
        bytes.resize(24 * 1024);
        korvane::HttpStreamSource source(std::make_unique<VectorReader>(bytes, bytes.size()));
        CountingSink sink;
        auto end = korvane::decode_media(source, hint, sink, korvane::SoundWatch{});
        ASSERT_FALSE(end.ok()) << tone;
        EXPECT_EQ(end.error(), "读取失败：connection reset") << tone;
        EXPECT_GT(sink.frames, 5) << tone;
    }
}

// Each copy of the 8 s tone at 32000 Hz is 8 × 32000 / 1024 = 250 frames; twelve copies, then 1000
// zero bytes, then one more copy, and the run passes only if more than 200 of the last copy's
// frames decode after the zeros.
TEST(DecodeMedia, AacStreamRecoversFromAGlitchPastItsFirstMegabyte)
{
    const auto tone = read_tone("tone.aac");
    std::vector<std::uint8_t> bytes;
    const auto append_tones = [&](int times) {
        for (int i = 0; i < times; ++i)
            bytes.insert(bytes.end(), tone.begin(), tone.end());
    };
    append_tones(12);  // 96 s, about 1.5 MB
    const std::size_t frames_before = 12 * 250;
    bytes.insert(bytes.end(), 1000, 0);
    append_tones(1);
    korvane::HttpStreamSource source(std::make_unique<VectorReader>(bytes));
    CountingSink sink;
    auto end = korvane::decode_media(source, "aac", sink, korvane::SoundWatch{});
    ASSERT_TRUE(end.ok()) << end.error();
    EXPECT_EQ(*end, korvane::MediaEnd::EndOfInput);
    EXPECT_GT(sink.frames, static_cast<int>(frames_before + 200));
}

// The reader fails at byte 0, 300 or 5000, all before the stream is recognised, and the hint
// either names a format or does not; each time the error must be the reader's text, not the
// unrecognised-stream text.
TEST(DecodeMedia, TransferThatFailsWhileTheStreamIsRecognisedFailsWithItsOwnText)
{
    const auto bytes = read_tone("tone.mp3");
    for (const std::size_t at : {std::size_t{0}, std::size_t{300}, std::size_t{5000}}) {
        for (const char* hint : {"mp3", "com/live"}) {
            korvane::HttpStreamSource source(std::make_unique<VectorReader>(bytes, at));
            CountingSink sink;
            auto end = korvane::decode_media(source, hint, sink);
            ASSERT_FALSE(end.ok()) << at << " " << hint;
            EXPECT_EQ(end.error(), "读取失败：connection reset") << at << " " << hint;
        }
    }
}

// Both sources must give more than 3.6 s at 44100 Hz; the 1.9 s before the refused frame alone
// would fall short, so decoding must go on past it.
TEST(DecodeMedia, DamagedAacFrameIsDroppedAndTheStreamPlaysToItsEnd)
{
    // 1.9 s of ADTS, a frame the decoder refuses with "Operation not
    // permitted" (a damaged program config element), then 2 s more.
    const auto bytes = korvane::testing::read_file_bytes(std::filesystem::path(KORVANE_SOURCE_DIR)
                                                         / "tests/engine/data/aac_damaged_frame.aac");
    ASSERT_EQ(bytes.size(), 32436U);
    for (const bool live : {true, false}) {
        const std::unique_ptr<korvane::MediaSource> source = live_or_memory_source(bytes, live);
        CountingSink sink;
        auto end = korvane::decode_media(*source, "aac", sink, korvane::SoundWatch{});
        ASSERT_TRUE(end.ok()) << live << ": " << end.error();
        EXPECT_EQ(*end, korvane::MediaEnd::EndOfInput) << live;
        EXPECT_GT(static_cast<double>(sink.samples) / 44100, 3.6) << live;
    }
}

// Each case is served without a head as an endless tail in 1024-byte pieces every 10 ms;
// recognition must give up with the library's invalid-data text, with no frame, under 256 KiB
// handed out and under 5 s.
TEST(DecodeMedia, LiveStreamOfAnUnplayedContainerFailsWithinTheTimeBound)
{
    // About 100 KiB/s: a megabyte, all the probe may look at, would take ten
    // seconds to arrive.
    korvane::SoundWatch watch;
    watch.within = std::chrono::milliseconds(300);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* hint;
    };
    const std::vector<Case> cases{
        {"FLV", read_tone("tone.flv"), "flv"},
        {"MPEG-TS", read_tone("tone.ts"), "aac"},
        {"noise", noise_bytes(1 << 16, 9), "mp3"},
    };
    for (const Case& c : cases) {
        // Requiring over 10000 bytes makes sure the file was read, since an empty tail cannot be
        // served by EndlessReader.
        ASSERT_GT(c.bytes.size(), 10000U) << c.name;
        auto reader = std::make_unique<EndlessReader>(std::vector<std::uint8_t>{}, c.bytes, 1024,
                                                      std::chrono::milliseconds(10));
        const EndlessReader& counted = *reader;
        korvane::HttpStreamSource source(std::move(reader));
        CountingSink sink;
        const auto start = std::chrono::steady_clock::now();
        auto end = korvane::decode_media(source, c.hint, sink, watch);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_FALSE(end.ok()) << c.name;
        EXPECT_EQ(end.error(), "无法识别的流：Invalid data found when processing input") << c.name;
        EXPECT_EQ(sink.frames, 0) << c.name;
        EXPECT_LT(counted.handed_out(), 256U * 1024) << c.name;
        EXPECT_LT(took, std::chrono::seconds(5)) << c.name;
    }
}

// With a hint that names no format and a sink that stops at 50 frames, the ADTS must be recognised
// from what arrived within 1 s, and the decode must end with Stopped at 32000 Hz.
TEST(DecodeMedia, SlowStreamIsRecognisedFromWhatCameWithinTheTimeBound)
{
    // ADTS joined mid-frame with no hint: the library's probe trusts it from
    // the middle of the data only after 500 frames in a row, which at this
    // rate take longer than the bound; the few hundred that came by then do.
    korvane::SoundWatch watch;
    watch.within = std::chrono::milliseconds(1000);
    auto tone = read_tone("tone.aac");
    tone.erase(tone.begin(), tone.begin() + 1001);
    auto reader = std::make_unique<EndlessReader>(std::vector<std::uint8_t>{}, tone, 1024,
                                                  std::chrono::milliseconds(10));
    korvane::HttpStreamSource source(std::move(reader));
    CountingSink sink(50);
    auto end = korvane::decode_media(source, "com/live", sink, watch);
    ASSERT_TRUE(end.ok()) << end.error();
    EXPECT_EQ(*end, korvane::MediaEnd::Stopped);
    EXPECT_EQ(sink.frames, 50);
    EXPECT_EQ(sink.rate, 32000);
}
