#pragma once

#include "engine/hls/hls_playlist.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace korvane {

// Which segments of a playlist one playback has queued, so that a reload
// queues only segments it has not taken before, however long the playlist
// grows (an EVENT playlist, a long DVR window). Segments are told apart by
// their media sequence number while the playlist numbers them and the
// numbers do not go back; otherwise by URL, remembering every URL queued that
// the latest playlist still lists (so the memory is never larger than the
// playlist).
class SegmentMemory {
public:
    // The indices of the segments to queue from `playlist`, in order: the
    // first call takes all of them, later calls only those not queued before.
    // A playlist without segments changes nothing. Segments are told apart by
    // URL and byte range.
    std::vector<std::size_t> take_new(const PlaylistInfo& playlist);

private:
    bool started_ = false;
    // The latest playlist's first sequence number (none while it had none),
    // and how many segments from that number on have been queued.
    std::optional<std::uint64_t> first_;
    std::uint64_t queued_from_first_ = 0;
    std::unordered_set<std::string> urls_;  // keys queued, among the latest playlist's
};

}  // namespace korvane
