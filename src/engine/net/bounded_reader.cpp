/*
 * Two ByteReader wrappers that bound another reader: one by a point in time, one by a byte range.
 */
#include "engine/net/bounded_reader.h"

#include <algorithm>
#include <array>

namespace korvane {

Result<std::size_t> DeadlineReader::read(std::span<std::uint8_t> into)
{
    // Checked only before a read starts; a read already waiting is not cut short.
    if (Clock::now() > deadline_) {
        expired_ = true;
        return Failure{text_};
    }
    return inner_.read(into);
}

Result<std::size_t> SliceReader::read(std::span<std::uint8_t> into)
{
    std::array<std::uint8_t, 16384> dropped{};
    // On the first call, the bytes before the slice are read and dropped 16 KiB at a time.
    while (skip_ > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, dropped.size()));
        auto got = inner_.read(std::span(dropped.data(), want));
        if (!got)
            return got;
        // The body ended before the offset, so the slice reads as empty.
        if (*got == 0)
            return std::size_t{0};  // the body ended before the slice
        skip_ -= *got;
    }
    if (left_ == 0 || into.empty())
        return std::size_t{0};
    // Never asks for more than the slice has left.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left_, into.size()));
    auto got = inner_.read(into.first(want));
    if (got)
        left_ -= *got;
    return got;
}

}  // namespace korvane
