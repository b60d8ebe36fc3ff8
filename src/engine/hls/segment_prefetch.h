#pragma once

#include "base/result.h"
#include "engine/hls/hls_playlist.h"
#include "engine/net/http_client.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace korvane {

// The next segment of an HLS playback, fetched on a thread of its own while
// the current one plays, so that a link that brings a segment only a little
// faster than it plays leaves no gap between segments. One segment at a
// time, held whole like the current one. The thread has an HTTP client of
// its own (a client serves one thread); its transfer ends at once when `stop`
// answers true (a newer request, a stop, a shutdown) or the fetch is
// dropped, and the thread is always joined: by take(), by the next start(),
// or on destruction. Worker thread only, but for the thread it starts.
class SegmentPrefetch {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Fetches a segment's bytes with the client it is given.
    using Fetch = std::function<Result<Bytes>(const HttpClient&)>;

    // `stop` is asked from the fetching thread.
    SegmentPrefetch(const HttpClientSettings& settings, std::function<bool()> stop);
    ~SegmentPrefetch();
    SegmentPrefetch(const SegmentPrefetch&) = delete;
    SegmentPrefetch& operator=(const SegmentPrefetch&) = delete;

    // Starts fetching `segment` with `fetch`, dropping a fetch not taken.
    // When no thread can be had, nothing is fetched ahead.
    void start(const MediaSegment& segment, Fetch fetch);
    // Whether `segment` (its URL and byte range) is the one fetched ahead.
    bool holds(const MediaSegment& segment) const;
    // Waits for the fetch to end and gives what it brought.
    Result<Bytes> take();
    // Ends a running fetch at once and forgets it.
    void drop();

private:
    HttpClient client_;  // the fetching thread's while one runs
    const std::function<bool()> stop_;
    std::atomic<bool> dropped_{false};
    std::thread thread_;
    std::optional<MediaSegment> segment_;
    // Written by the fetching thread, read once it has been joined.
    std::optional<Result<Bytes>> result_;
};

}  // namespace korvane
