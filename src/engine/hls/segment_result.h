#pragma once

#include <optional>
#include <string>
#include <utility>

namespace korvane {

// What decoding one segment gives: success, or the error text that the HLS
// loop counts as a failed segment.
struct SegmentResult {
    std::optional<std::string> error;

    static SegmentResult success() { return {}; }
    static SegmentResult failure(std::string text) { return {std::move(text)}; }
    bool ok() const { return !error; }
};

}  // namespace korvane
