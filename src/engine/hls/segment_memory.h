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
    // The segments to queue from `playlist`, in order: the first call takes
    // all of them, later calls only those not queued before. A playlist
    // without segments changes nothing.
    std::vector<std::string> take_new(const PlaylistInfo& playlist);

private:
    bool started_ = false;
    // The latest playlist's first sequence number, and one past the newest
    // numbered segment queued; none while the latest playlist had no number.
    std::optional<std::uint64_t> first_;
    std::uint64_t next_ = 0;
    std::unordered_set<std::string> urls_;  // queued, among the latest playlist's
};

}  // namespace korvane
