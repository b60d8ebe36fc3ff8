#include "engine/hls/hls_segment.h"

#include <algorithm>

namespace korvane {

SegmentKind recognise_segment(std::span<const std::uint8_t> b)
{
    const std::size_t n = b.size();
    if (n == 0)
        return SegmentKind::skip;
    if (n >= 377 && b[0] == 0x47 && b[188] == 0x47)
        return SegmentKind::transport_stream;
    if (n == 1)
        return SegmentKind::skip;
    constexpr std::uint8_t ftyp[] = {'f', 't', 'y', 'p'};
    if ((n >= 3 && b[0] == 0 && b[1] == 0 && b[2] == 0)
        || (n >= 4 && std::search(b.begin(), b.end(), std::begin(ftyp), std::end(ftyp)) != b.end()))
        return SegmentKind::mp4;
    if (n >= 4 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
        return SegmentKind::mp3_id3;
    if (b[0] == 0xFF && (b[1] & 0xF6) == 0xF0)
        return SegmentKind::adts;
    return SegmentKind::mp3;
}

std::string_view segment_hint(SegmentKind kind)
{
    switch (kind) {
    case SegmentKind::mp4: return "mp4";
    case SegmentKind::mp3_id3:
    case SegmentKind::mp3: return "mp3";
    case SegmentKind::adts: return "aac";
    case SegmentKind::skip:
    case SegmentKind::transport_stream: break;
    }
    return {};
}

}  // namespace korvane
