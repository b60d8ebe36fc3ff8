/*
 * Tests shuffle_pick, which picks the next station position for shuffle play from the list size,
 * the current position and a clock. The fixed cases pin its exact output for set clock values,
 * showing that time counts in 100 ns ticks, that a pick equal to the current position moves on by
 * one and wraps to 0, and that all times before 1970 share one fixed seed.
 */
#include "core/shuffle.h"

#include <gtest/gtest.h>

#include <set>

using korvane::shuffle_pick;
using Clock = std::chrono::system_clock;

namespace {

Clock::time_point at_ns(std::int64_t ns)
{
    // Converts nanoseconds to the clock's own duration, truncating where that duration is coarser.
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
}

constexpr std::int64_t kT = 1'700'000'000'000'000'000;  // 2023-11-14 22:13:20 UTC

}  // namespace

TEST(ShufflePick, ShortListsGiveZero)
{
    for (std::int32_t cur : {-1, 0, 1, 5}) {
        // Lists of zero or one give 0 for every current position, even one out of range.
        EXPECT_EQ(shuffle_pick(0, cur), 0u);
        EXPECT_EQ(shuffle_pick(1, cur), 0u);
    }
}

TEST(ShufflePick, TwoStationsAlwaysGiveTheOtherOne)
{
    for (std::int64_t k = 0; k < 50; ++k) {
        // With two stations the other one is picked, over 50 successive ticks.
        EXPECT_EQ(shuffle_pick(2, 0, at_ns(kT + k * 100)), 1u);
        EXPECT_EQ(shuffle_pick(2, 1, at_ns(kT + k * 100)), 0u);
    }
}

struct PickCase {
    std::size_t n;
    std::int32_t cur;
    std::int64_t ns;
    std::size_t expected;
};

class ShufflePickMixing : public ::testing::TestWithParam<PickCase> {};

TEST_P(ShufflePickMixing, GivesTheMixedPositionForAFixedClock)
{
    const auto& c = GetParam();
    EXPECT_EQ(shuffle_pick(c.n, c.cur, at_ns(c.ns)), c.expected);
}

// Worked out independently from the mixing step in 64-bit arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShufflePickMixing,
    ::testing::Values(PickCase{664, -1, kT, 234}, PickCase{664, 0, kT, 234},
                      PickCase{664, 234, kT, 235},       // the current one moves on
                      PickCase{664, -1, kT + 99, 234},   // same 100 ns tick
                      PickCase{664, -1, kT + 100, 280},  // next tick
                      PickCase{10, -1, kT, 6}, PickCase{7, 3, kT, 4}, PickCase{1000, -1, kT, 26},
                      PickCase{5, -1, kT + 1000, 4},
                      PickCase{5, 4, kT + 1000, 0},      // moving on past the end wraps to 0
                      PickCase{664, -1, -1, 134},        // before 1970: the fixed seed
                      PickCase{1000, -1, -5'000'000'000'000'000'000, 246}));

TEST(ShufflePick, BeforeTheEpochEveryCallAgrees)
{
    // Times before 1970 all give this one result, however far back.
    const auto first = shuffle_pick(37, 3, at_ns(-1));
    for (std::int64_t ns : {std::int64_t{-1000}, std::int64_t{-1'000'000'000'000'000'000}})
        EXPECT_EQ(shuffle_pick(37, 3, at_ns(ns)), first);
}

TEST(ShufflePick, WithoutACurrentStationEveryPositionCanComeUp)
{
    std::set<std::size_t> seen;
    // Tries up to 2000 ticks, stopping once all five positions have come up.
    for (std::int64_t k = 0; k < 2000 && seen.size() < 5; ++k)
        seen.insert(shuffle_pick(5, -1, at_ns(kT + k * 100)));
    EXPECT_EQ(seen, (std::set<std::size_t>{0, 1, 2, 3, 4}));
}

TEST(ShufflePick, NeverRepeatsTheCurrentPositionAndStaysInRange)
{
    for (std::int64_t k = 0; k < 3000; ++k) {
        // Sizes run from 2 to 10 with the current position cycling through each; the 7919 ns steps
        // vary the clock value.
        const std::size_t n = 2 + static_cast<std::size_t>(k % 9);
        const auto cur = static_cast<std::int32_t>(k % static_cast<std::int64_t>(n));
        const auto r = shuffle_pick(n, cur, at_ns(kT + k * 7919));
        EXPECT_LT(r, n);
        EXPECT_NE(static_cast<std::int32_t>(r), cur);
    }
    // Without a time argument, the real clock is used.
    EXPECT_LT(shuffle_pick(664, 12), 664u);  // the real clock
}
