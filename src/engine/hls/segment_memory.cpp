#include "engine/hls/segment_memory.h"

#include <algorithm>

namespace korvane {

std::vector<std::string> SegmentMemory::take_new(const PlaylistInfo& playlist)
{
    const auto& segments = playlist.segments;
    if (segments.empty())
        return {};  // an empty or unreadable reload says nothing about what was taken
    const std::optional<std::uint64_t> first = playlist.media_sequence;
    const bool by_number = started_ && first && first_ && *first >= *first_;

    std::vector<std::string> taken;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const bool known = !started_        ? false
                           : by_number      ? *first + i < next_
                                            : urls_.contains(segments[i]);
        if (!known)
            taken.push_back(segments[i]);
    }

    started_ = true;
    first_ = first;
    if (first)
        next_ = by_number ? std::max(next_, *first + segments.size()) : *first + segments.size();
    // Every URL of this playlist has now been queued, before or just now.
    urls_ = std::unordered_set<std::string>(segments.begin(), segments.end());
    return taken;
}

}  // namespace korvane
