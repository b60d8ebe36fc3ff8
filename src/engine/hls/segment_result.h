#pragma once

#include "base/result.h"

namespace korvane {

// A segment whose decode ran to its end (or was cut short by a newer request).
struct SegmentDecoded {};

// What decoding one segment gives: decoded, or the error text that the HLS
// loop counts as a failed segment.
using SegmentResult = Result<SegmentDecoded>;

}  // namespace korvane
