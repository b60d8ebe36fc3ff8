#include "engine/hls/hls_segment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::initializer_list<std::uint8_t> head, std::size_t size = 0, std::uint8_t fill = 0x11)
{
    Bytes b(head);
    if (b.size() < size)
        b.resize(size, fill);
    return b;
}

Bytes ts_like(std::size_t size)
{
    Bytes b(size, 0x11);
    b[0] = 0x47;
    if (size > 188)
        b[188] = 0x47;
    return b;
}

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

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class RecogniseSegment : public ::testing::TestWithParam<KindCase> {};

TEST_P(RecogniseSegment, AppliesTheRulesInOrder)
{
    EXPECT_EQ(recognise_segment(GetParam().data), GetParam().kind);
}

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

}  // namespace
}  // namespace korvane
