#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace korvane {

// A position in 0..n-1 taken from the clock through a fixed mixing step; it
// never equals `current` when n >= 2 (current is -1 when nothing is current).
// 0 when n < 2. Two calls within the same 100 ns clock tick pick the same.
std::size_t shuffle_pick(std::size_t n, std::int32_t current);

// The same pick for a given clock reading.
std::size_t shuffle_pick(std::size_t n, std::int32_t current, std::chrono::system_clock::time_point now);

}  // namespace korvane
