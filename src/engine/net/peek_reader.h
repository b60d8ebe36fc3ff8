#pragma once

#include "engine/net/byte_reader.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane {

// A reader whose first bytes can be looked at before they are read: peek
// reads them ahead into a buffer of its own, which later reads empty first,
// so whoever reads next gets the body whole.
class PeekReader final : public ByteReader {
public:
    using Clock = std::chrono::steady_clock;

    explicit PeekReader(std::unique_ptr<ByteReader> inner) : inner_(std::move(inner)) {}

    // The first `size` bytes not yet read, fewer when the body ends or fails
    // sooner, or when `until` passes first (checked between the reads of the
    // body). A failure is handed out by the read that reaches it.
    std::span<const std::uint8_t> peek(std::size_t size, Clock::time_point until = Clock::time_point::max());
    // Drops up to `size` of the peeked bytes.
    void skip(std::size_t size);
    // The failure peeking met, once it has.
    const std::optional<std::string>& failure() const { return failure_; }

    Result<std::size_t> read(std::span<std::uint8_t> into) override;

private:
    std::unique_ptr<ByteReader> inner_;
    std::vector<std::uint8_t> peeked_;  // read ahead, not yet handed out
    std::size_t peeked_pos_ = 0;
    bool ended_ = false;  // the body ended or failed while peeking
    std::optional<std::string> failure_;
};

}  // namespace korvane
