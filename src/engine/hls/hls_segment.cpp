#include "engine/hls/hls_segment.h"

#include <algorithm>

namespace korvane {

SegmentKind recognise_segment(std::span<const std::uint8_t> b)
{
    const std::size_t n = b.size();
    if (n == 0)
        return SegmentKind::Skip;
    if (n >= 377 && b[0] == 0x47 && b[188] == 0x47)
        return SegmentKind::TransportStream;
    if (n == 1)
        return SegmentKind::Skip;
    constexpr std::uint8_t ftyp[] = {'f', 't', 'y', 'p'};
    if ((n >= 3 && b[0] == 0 && b[1] == 0 && b[2] == 0)
        || (n >= 4 && std::search(b.begin(), b.end(), std::begin(ftyp), std::end(ftyp)) != b.end()))
        return SegmentKind::Mp4;
    if (n >= 4 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
        return SegmentKind::Mp3Id3;
    if (b[0] == 0xFF && (b[1] & 0xF6) == 0xF0)
        return SegmentKind::Adts;
    return SegmentKind::Mp3;
}

}  // namespace korvane
