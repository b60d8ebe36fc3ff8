#pragma once

#include "engine/net/byte_reader.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

// A reader that fails once `deadline` has passed, so that a body that keeps
// arriving (a live stream where a file was expected) holds nobody without
// bound. The failure text is `text`.
class DeadlineReader final : public ByteReader {
public:
    using Clock = std::chrono::steady_clock;
    DeadlineReader(ByteReader& inner, Clock::time_point deadline, std::string text)
        : inner_(inner), deadline_(deadline), text_(std::move(text))
    {
    }
    Result<std::size_t> read(std::span<std::uint8_t> into) override;
    // The deadline passed before the body ended.
    bool expired() const { return expired_; }

private:
    ByteReader& inner_;
    Clock::time_point deadline_;
    std::string text_;
    bool expired_ = false;
};

// The bytes `offset` to `offset + length` of a body: the ones before are read
// and dropped, the body ends after the last.
class SliceReader final : public ByteReader {
public:
    SliceReader(ByteReader& inner, std::uint64_t offset, std::uint64_t length)
        : inner_(inner), skip_(offset), left_(length)
    {
    }
    Result<std::size_t> read(std::span<std::uint8_t> into) override;

private:
    ByteReader& inner_;
    std::uint64_t skip_;
    std::uint64_t left_;
};

}  // namespace korvane
