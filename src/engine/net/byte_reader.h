#pragma once

#include "base/result.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane {

// A source of bytes read front to back: a response body, or a fake in tests.
class ByteReader {
public:
    virtual ~ByteReader() = default;
    // Up to into.size() bytes; 0 at the end; the failure text of the
    // underlying layer (no prefix) on an error.
    virtual Result<std::size_t> read(std::span<std::uint8_t> into) = 0;
};

}  // namespace korvane
