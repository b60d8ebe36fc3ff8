#pragma once

#include <optional>
#include <string>

struct AVFrame;

namespace korvane {

// Where a segment decoder sends its sound, and whom it asks whether to go on.
// The HLS playback implements it over the shared state (conversion, the
// resampler and the on-air flags); tests and fuzz targets use small fakes.
class DecodeSink {
public:
    virtual ~DecodeSink() = default;
    // False once the playback's generation has changed or a command waits.
    virtual bool keep_going() = 0;
    // One decoded buffer, in the decoder's own sample format and layout.
    virtual void take_frame(const AVFrame& frame) = 0;
};

// What decoding one segment gives: success, or the error text that the HLS
// loop counts as a failed segment.
struct SegmentResult {
    std::optional<std::string> error;

    static SegmentResult success() { return {}; }
    static SegmentResult failure(std::string text) { return {std::move(text)}; }
    bool ok() const { return !error; }
};

}  // namespace korvane
