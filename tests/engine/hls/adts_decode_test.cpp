#include "engine/hls/adts_decode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <span>

#include "engine/hls/adts.h"
#include "engine/decode/media_decoder.h"
#include "engine/hls/ts_demux.h"
#include "base/log.h"
#include "engine/media_fixtures.h"

extern "C" {
#include <libavutil/error.h>
}
#include "support/data_folder.h"

namespace korvane {
namespace {

using testing::media_file;
using testing::RecordingSink;
using Bytes = std::vector<std::uint8_t>;

// One second of stereo 44100 Hz AAC in ADTS frames.
const Bytes& adts_tone()
{
    static const Bytes tone = media_file("adts_stereo.aac");
    return tone;
}

std::vector<std::size_t> frame_offsets(const Bytes& data)
{
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i + 7 <= data.size();) {
        const AdtsHeader h = parse_adts_header(data, i);
        if (!h.found)
            break;
        offsets.push_back(i);
        i += h.frame_length;
    }
    return offsets;
}

// The same frames with a CRC in every header (a 9-byte header); the CRC
// value itself is never checked.
Bytes with_crc(const Bytes& data)
{
    Bytes out;
    for (std::size_t i : frame_offsets(data)) {
        const AdtsHeader h = parse_adts_header(data, i);
        Bytes frame(data.begin() + static_cast<std::ptrdiff_t>(i), data.begin() + static_cast<std::ptrdiff_t>(i + h.frame_length));
        const std::uint32_t length = h.frame_length + 2;
        frame[1] &= 0xFE;
        frame[3] = static_cast<std::uint8_t>((frame[3] & 0xFC) | ((length >> 11) & 3));
        frame[4] = static_cast<std::uint8_t>(length >> 3);
        frame[5] = static_cast<std::uint8_t>((frame[5] & 0x1F) | ((length & 7) << 5));
        frame.insert(frame.begin() + 7, {0x12, 0x34});
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

class DecodeAdts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(adts_tone().empty()) << "the AAC fixture is missing";
    }

    std::string log_text() const { return testing::read_text(data_.log); }

    testing::DataFolder data_;
};

TEST_F(DecodeAdts, DecodesEveryFrameWithItsTimestampAndLogsTheFirstSound)
{
    RecordingSink sink;
    const auto result = decode_adts(adts_tone(), sink);
    ASSERT_TRUE(result.ok()) << result.failure().value_or("");
    const std::size_t frames = frame_offsets(adts_tone()).size();
    EXPECT_GE(sink.frames, static_cast<int>(frames) - 1);
    EXPECT_EQ(sink.channels, 2);
    EXPECT_EQ(sink.rate, 44100);
    EXPECT_GE(sink.samples, 40000);
    ASSERT_FALSE(sink.pts.empty());
    for (std::size_t k = 1; k < sink.pts.size(); ++k)
        EXPECT_EQ(sink.pts[k] - sink.pts[k - 1], 1024);
    const std::string log = log_text();
    EXPECT_NE(log.find("开始出声 aac 2ch 44100Hz\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("开始出声"), log.rfind("开始出声")) << "logged once per segment";
}

TEST_F(DecodeAdts, LeadingGarbageIsSkippedToTheFirstHeader)
{
    Bytes data{0x00, 0x37};
    data.insert(data.end(), adts_tone().begin(), adts_tone().end());
    RecordingSink plain;
    RecordingSink shifted;
    ASSERT_TRUE(decode_adts(adts_tone(), plain).ok());
    ASSERT_TRUE(decode_adts(data, shifted).ok());
    EXPECT_EQ(shifted.frames, plain.frames);
    EXPECT_EQ(shifted.pts, plain.pts);
}

TEST_F(DecodeAdts, CrcHeadersAreSkippedWhole)
{
    RecordingSink plain;
    RecordingSink crc;
    ASSERT_TRUE(decode_adts(adts_tone(), plain).ok());
    const auto result = decode_adts(with_crc(adts_tone()), crc);
    ASSERT_TRUE(result.ok()) << result.failure().value_or("");
    EXPECT_EQ(crc.frames, plain.frames);
    EXPECT_EQ(crc.samples, plain.samples);
}

TEST_F(DecodeAdts, WithoutAnyHeaderFails)
{
    RecordingSink sink;
    const Bytes noise(4000, 0x5A);
    EXPECT_EQ(decode_adts(noise, sink).failure(), "ADTS 帧不存在");
    EXPECT_EQ(decode_adts({}, sink).failure(), "ADTS 帧不存在");
    EXPECT_EQ(sink.frames, 0);
}

// Damage between frames (a header overwritten, bytes that are no frame)
// costs the frames it touches; the walk goes on at the next frame. (It used
// to end the segment there, losing the rest of it.)
TEST_F(DecodeAdts, BytesThatAreNoFrameArePassedOverToTheNextFrame)
{
    const auto offsets = frame_offsets(adts_tone());
    ASSERT_GT(offsets.size(), 12u);
    RecordingSink plain;
    ASSERT_TRUE(decode_adts(adts_tone(), plain).ok());

    Bytes overwritten = adts_tone();
    overwritten[offsets[10]] = 0x00;
    Bytes junk = adts_tone();
    junk.insert(junk.begin() + static_cast<std::ptrdiff_t>(offsets[10]), 300, 0xFF);
    for (const Bytes* data : {&overwritten, &junk}) {
        RecordingSink sink;
        ASSERT_TRUE(decode_adts(*data, sink).ok());
        EXPECT_GE(sink.frames, plain.frames - 2);
        EXPECT_LE(sink.frames, plain.frames - (data == &overwritten ? 1 : 0));
    }

    // Nothing but damage after some frames: those frames, and success.
    Bytes tail_junk(adts_tone().begin(), adts_tone().begin() + static_cast<std::ptrdiff_t>(offsets[10]));
    tail_junk.insert(tail_junk.end(), 3000, 0x5A);
    RecordingSink sink;
    ASSERT_TRUE(decode_adts(tail_junk, sink).ok());
    EXPECT_LE(sink.frames, 10);
    EXPECT_GE(sink.frames, 8);
}

// A stream cut into two segments anywhere (inside a header, inside a frame,
// at a frame's start) decodes with the kept decoder as the whole does: the
// frame the cut splits is completed by the second segment.
TEST_F(DecodeAdts, FrameCutBetweenSegmentsIsCompletedByTheNext)
{
    RecordingSink whole;
    ASSERT_TRUE(decode_adts(adts_tone(), whole).ok());
    const auto offsets = frame_offsets(adts_tone());
    ASSERT_GT(offsets.size(), 12u);
    for (std::size_t cut : {offsets[5] + 1, offsets[5] + 4, offsets[5] + 7, offsets[5] + 100, offsets[6]}) {
        const std::span<const std::uint8_t> data(adts_tone());
        KeptDecoder kept;
        RecordingSink sink;
        ASSERT_TRUE(decode_adts(data.first(cut), sink, kept).ok()) << cut;
        ASSERT_TRUE(decode_adts(data.subspan(cut), sink, kept).ok()) << cut;
        EXPECT_EQ(sink.frames, whole.frames) << "cut at " << cut;
        EXPECT_EQ(sink.pts, whole.pts) << "cut at " << cut;
    }
    // After a reset (a discontinuity) the start of the cut frame is dropped
    // and the second segment starts at its first whole frame.
    const std::span<const std::uint8_t> data(adts_tone());
    KeptDecoder kept;
    RecordingSink sink;
    ASSERT_TRUE(decode_adts(data.first(offsets[5] + 100), sink, kept).ok());
    EXPECT_FALSE(kept.tail.empty());
    kept.reset();
    ASSERT_TRUE(decode_adts(data.subspan(offsets[5] + 100), sink, kept).ok());
    EXPECT_GE(sink.frames, whole.frames - 3);
    EXPECT_LT(sink.frames, whole.frames);
}

TEST_F(DecodeAdts, AMalformedFrameIsDroppedAndTheWalkGoesOn)
{
    const auto offsets = frame_offsets(adts_tone());
    ASSERT_GT(offsets.size(), 12u);
    Bytes data = adts_tone();
    for (std::size_t i = offsets[5] + 7; i < offsets[6]; ++i)
        data[i] = 0xFF;
    RecordingSink plain;
    RecordingSink damaged;
    ASSERT_TRUE(decode_adts(adts_tone(), plain).ok());
    const auto result = decode_adts(data, damaged);
    ASSERT_TRUE(result.ok()) << result.failure().value_or("");
    EXPECT_GE(damaged.frames, plain.frames - 2);
    EXPECT_GT(damaged.frames, 20);
}

TEST(ClassifyAvError, EveryRefusalButTheEndAndLackOfMemoryIsMalformedData)
{
    struct Case {
        const char* name;
        int code;
        AvErrorKind kind;
    };
    const Case cases[] = {
        // The AAC decoder's code for a damaged frame header (its header
        // parser's "bad sample rate"), which the library has no text for.
        {"private header code", -0x3030c0a, AvErrorKind::InvalidData},
        {"invalid data", AVERROR_INVALIDDATA, AvErrorKind::InvalidData},
        // What the AAC decoder answers for a damaged program config element.
        {"operation not permitted", AVERROR(EPERM), AvErrorKind::InvalidData},
        // After a false sync word, a junk frame that needs a feature the
        // decoder lacks.
        {"patch welcome", AVERROR_PATCHWELCOME, AvErrorKind::InvalidData},
        {"bug", AVERROR_BUG, AvErrorKind::InvalidData},
        {"invalid argument", AVERROR(EINVAL), AvErrorKind::InvalidData},
        {"end of file", AVERROR_EOF, AvErrorKind::EndOfFile},
        {"input changed", AVERROR_INPUT_CHANGED, AvErrorKind::ResetRequired},
        {"out of memory", AVERROR(ENOMEM), AvErrorKind::Other},
        {"try again", AVERROR(EAGAIN), AvErrorKind::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify_av_error(c.code), c.kind) << c.name;
}

// The ADTS frames of `data` as the library's demuxer finds them: where a
// frame is not followed by another header, the bytes up to the next sync
// word are dropped.
Bytes resynced_frames(const Bytes& data)
{
    Bytes frames;
    for (std::size_t i = 0; i + 7 <= data.size();) {
        const AdtsHeader h = parse_adts_header(data, i);
        if (!h.found || i + h.frame_length > data.size()) {
            ++i;
            continue;
        }
        frames.insert(frames.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                      data.begin() + static_cast<std::ptrdiff_t>(i + h.frame_length));
        i += h.frame_length;
    }
    return frames;
}

TEST_F(DecodeAdts, DamagedFrameIsDroppedAndTheRestOfTheSegmentPlays)
{
    // 1.9 s of stereo 44.1 kHz ADTS, a frame whose damaged program config
    // element the decoder refuses with "Operation not permitted", then 2 s
    // more; as a segment, from its first frame.
    const Bytes data = resynced_frames(testing::read_file_bytes(
        std::filesystem::path(KORVANE_SOURCE_DIR) / "tests/engine/data/aac_damaged_frame.aac"));
    ASSERT_EQ(frame_offsets(data).size(), 164U);
    RecordingSink sink;
    const auto result = decode_adts(data, sink);
    ASSERT_TRUE(result.ok()) << result.failure().value_or("");
    // All but the damaged frame and its neighbours: 3.81 s in all.
    EXPECT_GT(static_cast<double>(sink.samples) / 44100, 3.6);
}

TEST_F(DecodeAdts, StopsWithSuccessWhenTheSinkSaysSo)
{
    RecordingSink sink;
    sink.stop_after = 3;
    ASSERT_TRUE(decode_adts(adts_tone(), sink).ok());
    EXPECT_EQ(sink.frames, 3);
}

TEST_F(DecodeAdts, MonoStreamDecodesAsOneChannel)
{
    const Bytes mono = media_file("adts_mono.aac");
    ASSERT_FALSE(mono.empty());
    RecordingSink sink;
    ASSERT_TRUE(decode_adts(mono, sink).ok());
    EXPECT_EQ(sink.channels, 1);
    EXPECT_EQ(sink.rate, 22050);
    EXPECT_NE(log_text().find("开始出声 aac 1ch 22050Hz"), std::string::npos);
}

// Transport streams as a muxer writes them, through the demultiplexer and
// the decoder that their stream type selects.
struct TsCase {
    const char* name;
    const char* file;
    std::uint8_t stream_type;
    int rate;
    const char* log_start;
};

void PrintTo(const TsCase& c, std::ostream* os) { *os << c.name; }

class DecodeTsAudio : public DecodeAdts, public ::testing::WithParamInterface<TsCase> {};

TEST_P(DecodeTsAudio, DemuxesAndDecodesTheWholeSegment)
{
    const TsCase& c = GetParam();
    const Bytes ts = media_file(c.file);
    ASSERT_FALSE(ts.empty()) << "missing fixture " << c.file;
    const TsAudio audio = demux_ts_audio(ts);
    EXPECT_EQ(audio.stream_type, c.stream_type);
    ASSERT_GT(audio.bytes.size(), 255u);
    RecordingSink sink;
    const auto result = decode_ts_audio(audio, sink);
    ASSERT_TRUE(result.ok()) << result.failure().value_or("");
    EXPECT_EQ(sink.channels, 2);
    EXPECT_EQ(sink.rate, c.rate);
    EXPECT_GT(sink.samples, c.rate * 8 / 10);
    EXPECT_NE(log_text().find(c.log_start), std::string::npos) << log_text();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DecodeTsAudio,
    ::testing::Values(TsCase{"Aac", "ts_aac.ts", 0x0F, 44100, "开始出声 aac 2ch 44100Hz"},
                      TsCase{"Mp2", "ts_mp2.ts", 0x03, 48000, "开始出声 mp3 2ch 48000Hz"},
                      TsCase{"Mp3", "ts_mp3.ts", 0x03, 44100, "开始出声 mp3 2ch 44100Hz"},
                      TsCase{"Mp3LowRate", "ts_mp3_22k.ts", 0x04, 22050, "开始出声 mp3 2ch 22050Hz"},
                      TsCase{"Latm", "ts_latm.ts", 0x11, 44100,
                             "开始出声 latm 2ch 44100Hz"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecodeAdts, ElementaryStreamsWithoutFramesFailWithTheirTexts)
{
    const Bytes noise(4000, 0x00);
    RecordingSink sink;
    EXPECT_EQ(decode_mpeg_audio(noise, sink).failure(), "MPEG 音频帧不存在");
    EXPECT_EQ(decode_latm(noise, sink).failure(), "LATM 帧不存在");
    EXPECT_EQ(decode_mpeg_audio({}, sink).failure(), "MPEG 音频帧不存在");
    EXPECT_EQ(sink.frames, 0);
}

TEST_F(DecodeAdts, MpegAudioStopsWhenTheSinkSaysSo)
{
    const Bytes mp3 = media_file("plain.mp3");
    ASSERT_FALSE(mp3.empty());
    RecordingSink sink;
    sink.stop_after = 2;
    ASSERT_TRUE(decode_mpeg_audio(mp3, sink).ok());
    EXPECT_EQ(sink.frames, 2);
}

}  // namespace
}  // namespace korvane
