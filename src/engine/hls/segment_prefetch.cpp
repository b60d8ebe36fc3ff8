/*
 * Runs one fetch on a worker thread whose client is interrupted by dropped_ or the stop callback.
 * start, take and drop each join that thread before touching the shared result.
 */
#include "engine/hls/segment_prefetch.h"

#include <system_error>
#include <utility>

namespace korvane {

SegmentPrefetch::SegmentPrefetch(const HttpClientSettings& settings, std::function<bool()> stop)
    : client_(settings), stop_(std::move(stop))
{
    client_.set_interrupt([this] { return dropped_.load() || stop_(); });
}

SegmentPrefetch::~SegmentPrefetch()
{
    drop();
}

void SegmentPrefetch::start(const MediaSegment& segment, Fetch fetch)
{
    drop();
    // Cleared only after drop() has joined the old thread; left set, the new transfer would stop
    // at once.
    dropped_ = false;
    segment_ = segment;
    try {
        thread_ = std::thread([this, fetch = std::move(fetch)] { result_.emplace(fetch(client_)); });
    } catch (const std::system_error&) {
        segment_.reset();  // the segment is fetched when its turn comes
    }
}

bool SegmentPrefetch::holds(const MediaSegment& segment) const
{
    return segment_ && segment_->url == segment.url && segment_->range == segment.range;
}

Result<SegmentPrefetch::Bytes> SegmentPrefetch::take()
{
    if (thread_.joinable())
        thread_.join();
    segment_.reset();
    // With no result, as when no thread could start, the take fails as an interrupted transfer.
    Result<Bytes> taken = result_ ? std::move(*result_) : Result<Bytes>(Failure{kTransferInterruptedText});
    result_.reset();
    return taken;
}

void SegmentPrefetch::drop()
{
    // Set before the join, so the client's interrupt ends the transfer instead of the join waiting
    // it out.
    dropped_ = true;
    if (thread_.joinable())
        thread_.join();
    segment_.reset();
    result_.reset();
}

}  // namespace korvane
