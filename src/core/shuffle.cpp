/*
 * Picks a list position from a clock reading. The time since 1970, truncated to 100 ns ticks and
 * scaled back to nanoseconds, is xor-ed with a fixed constant, mixed, reduced modulo n, then
 * stepped past current.
 */
#include "core/shuffle.h"

namespace korvane {

std::size_t shuffle_pick(std::size_t n, std::int32_t current)
{
    return shuffle_pick(n, current, std::chrono::system_clock::now());
}

std::size_t shuffle_pick(std::size_t n, std::int32_t current, std::chrono::system_clock::time_point now)
{
    if (n < 2)
        return 0;
    constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
    // The clock in whole 100 ns ticks since 1970, as nanoseconds.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const auto since_epoch = now.time_since_epoch();
    std::uint64_t t = kGolden;
    // A reading before 1970 leaves t at the constant alone, so every such reading picks the same
    // position.
    if (since_epoch >= decltype(since_epoch)::zero()) {
        const auto ticks = std::chrono::duration_cast<Ticks>(since_epoch).count();
        t = (static_cast<std::uint64_t>(ticks) * 100u) ^ kGolden;
    }
    const std::uint64_t z = (t ^ (t >> 31)) * 0xFF51AFD7ED558CCDull;
    std::uint64_t r = (z ^ (z >> 29)) % static_cast<std::uint64_t>(n);
    // A pick equal to current moves one on and wraps: n = 3, r = 2, current = 2 gives 0.
    if (static_cast<std::int32_t>(static_cast<std::uint32_t>(r)) == current) {
        r += 1;
        if (r == n)
            r = 0;
    }
    return static_cast<std::size_t>(r);
}

}  // namespace korvane
