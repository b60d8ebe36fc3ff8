#pragma once

#include "engine/net/byte_reader.h"
#include "base/result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// The caps of a whole-body download.
struct DownloadLimits {
    std::size_t reserve = 262144;  // bytes reserved up front
    std::size_t chunk = 16384;     // bytes asked for per read
    std::size_t cap = 8388608;     // stop once more than this has been read
};

// Reads a body (an HLS segment or init segment) whole into memory. An empty
// body gives no bytes; a read error before the first byte fails with
// "分片下载失败：" + its text, a later one ends the body there. The result may
// exceed `cap` by at most one read.
Result<std::vector<std::uint8_t>> download_body(ByteReader& reader, const DownloadLimits& limits = {});

// Reads a body (a playlist) whole as text, up to `cap` bytes; a read error
// fails with its text, unprefixed, as does a body longer than `cap`.
Result<std::string> read_body_text(ByteReader& reader, std::size_t cap = 4 * 1024 * 1024);

}  // namespace korvane
