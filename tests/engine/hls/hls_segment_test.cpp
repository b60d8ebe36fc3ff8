/*
 * Checks the byte-level recognisers of segment formats against built inputs. recognise_segment is
 * run over a table of cases whose order shows which rule wins. id3_tags_length is run over
 * stacked, footed and malformed ID3 tags. packed_audio_kind is run over runs of frames, whole or
 * cut, and starts_with_mp4_box over box headers. The helpers pad a head to a size, place
 * transport-stream sync bytes, or write ASCII at an offset.
 */
#include "engine/hls/hls_segment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The head is kept whole and padded with fill only up to size, so a head longer than size is never
// cut; bytes({0x47}, 400) gives 0x47 followed by 399 bytes of 0x11.
Bytes bytes(std::initializer_list<std::uint8_t> head, std::size_t size = 0, std::uint8_t fill = 0x11)
{
    Bytes b(head);
    if (b.size() < size)
        b.resize(size, fill);
    return b;
}

// Needs size of at least 1 for b[0]; any size over 188 also gets a second sync byte where the next
// 188-byte packet would begin.
Bytes ts_like(std::size_t size)
{
    Bytes b(size, 0x11);
    b[0] = 0x47;
    if (size > 188)
        b[188] = 0x47;
    return b;
}

// There is no bounds check, so the caller must keep at + text.size() within b.size().
Bytes with_text_at(Bytes b, std::size_t at, const std::string& text)
{
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
}

struct KindCase {
    const char* name;
    Bytes data;
    SegmentKind kind;
};

// Lets gtest print the case name on a failure instead of dumping the byte vector.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class RecogniseSegment : public ::testing::TestWithParam<KindCase> {};

TEST_P(RecogniseSegment, AppliesTheRulesInOrder)
{
    EXPECT_EQ(recognise_segment(GetParam().data), GetParam().kind);
}

// ts_like(377) counts as a transport stream but ts_like(300) does not, though both have sync bytes
// at 0 and 188. The ftyp case shows the transport-stream rule is tried before the search for ftyp.
// Three zero bytes mean MP4 but two do not, and Mp3 is what any unmatched input falls back to.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecogniseSegment,
    ::testing::Values(
        KindCase{"Empty", {}, SegmentKind::Skip},
        KindCase{"OneByte", {0x47}, SegmentKind::Skip},
        KindCase{"TransportStream", ts_like(377), SegmentKind::TransportStream},
        KindCase{"TransportStreamWithFtypInside", with_text_at(ts_like(1000), 500, "ftyp"), SegmentKind::TransportStream},
        KindCase{"ShortTransportStreamIsNot", ts_like(300), SegmentKind::Mp3},
        KindCase{"SecondSyncMissing", bytes({0x47}, 400), SegmentKind::Mp3},
        KindCase{"ThreeZeroBytes", bytes({0, 0, 0}, 3), SegmentKind::Mp4},
        KindCase{"TwoZeroBytes", bytes({0, 0}), SegmentKind::Mp3},
        KindCase{"FtypAnywhere", with_text_at(bytes({0x12}, 600), 400, "ftyp"), SegmentKind::Mp4},
        KindCase{"Id3Tag", bytes({'I', 'D', '3', 4}), SegmentKind::Mp3Id3},
        KindCase{"Id3WithoutFourthByte", bytes({'I', 'D', '3'}), SegmentKind::Mp3},
        KindCase{"AdtsSync", bytes({0xFF, 0xF1}), SegmentKind::Adts},
        KindCase{"AdtsSyncMpeg2WithCrc", bytes({0xFF, 0xF8}), SegmentKind::Adts},
        KindCase{"Mp3Sync", bytes({0xFF, 0xFB}, 500), SegmentKind::Mp3},
        KindCase{"Anything", bytes({0x00, 0x01}, 500), SegmentKind::Mp3}),
    [](const auto& info) { return std::string(info.param.name); });

// An ID3v2 tag (10-byte header, syncsafe size, a footer when flagged) and
// tags one after another are passed over; a tag that runs past the end or a
// malformed size is none.
TEST(Id3TagsLength, CountsTheTagsAtTheStart)
{
    struct Case {
        const char* name;
        Bytes data;
        std::size_t length;
    };
    // Version 4 and flags 0, with syncsafe size bytes 0,0,1,0 giving 1 << 7 = 128, so the tag
    // covers 10 + 128 = 138 bytes, as the One case expects.
    const Bytes tag = bytes({'I', 'D', '3', 4, 0, 0, 0, 0, 1, 0}, 10 + 128, 0x00);  // size 128
    Bytes two = tag;
    // Two 138-byte tags back to back give 276, and the trailing 0xFF is not counted.
    two.insert(two.end(), tag.begin(), tag.end());
    two.push_back(0xFF);
    // Flag 0x10 marks a footer, so the length is 10 header + 5 body + 10 footer = 25.
    Bytes footer = bytes({'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 5}, 30, 0x00);
    // RunsPastTheEnd needs 138 bytes but has only 100, and in SizeNotSyncsafe the 0x80 byte has
    // its top bit set; each yields 0.
    for (const Case& c : {Case{"None", bytes({0xFF, 0xFB, 0x90, 0x00}, 400), 0},
                          Case{"One", bytes({'I', 'D', '3', 4, 0, 0, 0, 0, 1, 0}, 400, 0x00), 138},
                          Case{"TwoInARow", two, 276},
                          Case{"WithFooter", footer, 25},
                          Case{"RunsPastTheEnd", bytes({'I', 'D', '3', 4, 0, 0, 0, 0, 1, 0}, 100, 0x00), 0},
                          Case{"SizeNotSyncsafe", bytes({'I', 'D', '3', 4, 0, 0, 0, 0, 0x80, 0}, 400, 0x00), 0}}) {
        EXPECT_EQ(id3_tags_length(c.data), c.length) << c.name;
    }
}

// Bare audio is told by two frames in a row, wherever they start within the
// first bytes, so that a segment cut inside a frame is known too.
TEST(PackedAudioKind, TellsAdtsAndMpegAudioByFramesInARow)
{
    // An ADTS frame of 100 bytes (AAC LC, 44100 Hz, stereo) and an MPEG-1
    // layer 3 frame of 417 bytes (128 kbit/s, 44100 Hz).
    const Bytes adts_frame = bytes({0xFF, 0xF1, 0x50, 0x80, 0x0C, 0x9F, 0xFC}, 100, 0x21);
    // 144 × 128000 / 44100 is about 417.96, which truncates to the 417-byte frame length.
    const Bytes mp3_frame = bytes({0xFF, 0xFB, 0x90, 0x44}, 417, 0x21);
    // Joins times copies of the frame, then drops the first skip bytes so the data can begin
    // inside a frame.
    auto repeated = [](const Bytes& frame, std::size_t times, std::size_t skip) {
        Bytes out;
        for (std::size_t i = 0; i < times; ++i)
            out.insert(out.end(), frame.begin(), frame.end());
        return Bytes(out.begin() + static_cast<std::ptrdiff_t>(skip), out.end());
    };
    struct Case {
        const char* name;
        Bytes data;
        PackedAudio kind;
    };
    // A single frame that reaches exactly the end still counts as MPEG audio, but a lone header in
    // 2000 bytes, with no second header where the frame would end, does not.
    for (const Case& c : {Case{"Adts", repeated(adts_frame, 5, 0), PackedAudio::Adts},
                          Case{"AdtsCutInsideAFrame", repeated(adts_frame, 5, 37), PackedAudio::Adts},
                          Case{"Mp3", repeated(mp3_frame, 3, 0), PackedAudio::MpegAudio},
                          Case{"Mp3CutInsideAFrame", repeated(mp3_frame, 3, 200), PackedAudio::MpegAudio},
                          Case{"OneFrameToTheEnd", mp3_frame, PackedAudio::MpegAudio},
                          Case{"LoneHeader", bytes({0xFF, 0xFB, 0x90, 0x44}, 2000, 0x21), PackedAudio::Unknown},
                          Case{"Noise", bytes({0x20, 0x21}, 2000, 0x5A), PackedAudio::Unknown}}) {
        EXPECT_EQ(packed_audio_kind(c.data), c.kind) << c.name;
    }
}

// A box that begins an MP4 file or fragment, as against bare audio cut
// where three zero bytes begin.
TEST(StartsWithMp4Box, KnowsTheBoxesThatBeginAFileOrAFragment)
{
    // Size 0x18 = 24 matches the 24-byte buffer.
    EXPECT_TRUE(starts_with_mp4_box(with_text_at(bytes({0, 0, 0, 0x18}, 24), 4, "styp")));
    EXPECT_TRUE(starts_with_mp4_box(with_text_at(bytes({0, 0, 0, 0x20}, 32), 4, "ftyp")));
    // Size 0x120 = 288 fits inside the 300 bytes.
    EXPECT_TRUE(starts_with_mp4_box(with_text_at(bytes({0, 0, 0x01, 0x20}, 300), 4, "moof")));
    // Four zero bytes followed by a non-box type is bare audio, not a box.
    EXPECT_FALSE(starts_with_mp4_box(bytes({0, 0, 0, 0, 0x21, 0x1A, 0x44, 0x90}, 300)));
    // With only seven bytes, the type field holds just "sty", so no four-letter box type is
    // present.
    EXPECT_FALSE(starts_with_mp4_box(with_text_at(bytes({0, 0, 0, 0x18}, 7), 4, "sty")));
}

}  // namespace
}  // namespace korvane
