#include "engine/hls/segment_memory.h"

#include <algorithm>

namespace korvane {
namespace {

// A segment's name in the memory: its URL, and its byte range where it has
// one (the segments of a byte-range playlist share one URL).
std::string segment_key(const MediaSegment& segment)
{
    if (!segment.range)
        return segment.url;
    return segment.url + '\n' + std::to_string(segment.range->offset) + '+' + std::to_string(segment.range->length);
}

}  // namespace

std::vector<std::size_t> SegmentMemory::take_new(const PlaylistInfo& playlist)
{
    const auto& segments = playlist.segments;
    if (segments.empty())
        return {};  // an empty or unreadable reload says nothing about what was taken
    const std::optional<std::uint64_t> first = playlist.media_sequence;
    const bool by_number = started_ && first && first_ && *first >= *first_;

    // Numbered: how many of this playlist's segments, from its first, were
    // queued before. Counted as distances from the first number, never as
    // sums of numbers, so numbers near 2^64 work like any others.
    std::uint64_t queued_here = 0;
    if (by_number) {
        const std::uint64_t shift = *first - *first_;
        queued_here = queued_from_first_ > shift ? queued_from_first_ - shift : 0;
    }

    std::vector<std::size_t> taken;
    std::unordered_set<std::string> keys;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        std::string key = segment_key(segments[i]);
        const bool known = !started_   ? false
                           : by_number ? i < queued_here
                                       : urls_.contains(key);
        if (!known)
            taken.push_back(i);
        keys.insert(std::move(key));
    }

    started_ = true;
    first_ = first;
    queued_from_first_ = std::max<std::uint64_t>(queued_here, segments.size());
    // Every segment of this playlist has now been queued, before or just now.
    urls_ = std::move(keys);
    return taken;
}

}  // namespace korvane
