// Which segments a reload queues: by media sequence number where the playlist
// numbers its segments, else by URL.
#include "engine/hls/segment_memory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Names = std::vector<std::string>;

// Only media_sequence and the segment URLs are set; every other MediaSegment field is left empty
// or false.
PlaylistInfo playlist(std::optional<std::uint64_t> first, const Names& segments)
{
    PlaylistInfo p;
    p.media_sequence = first;
    for (const auto& name : segments)
        p.segments.push_back(MediaSegment{name, std::nullopt, std::nullopt, false, {}, {}, {}});
    return p;
}

// One playlist answer together with the names that answer should queue.
struct Reload {
    std::optional<std::uint64_t> first;
    Names segments;
    Names queued;  // what take_new gives
};

// A single SegmentMemory lives across all the reloads in order, so each answer is judged against
// what earlier answers took. take_new returns indexes into the segment list, which at() maps back
// to names.
void expect_reloads(const char* what, const std::vector<Reload>& reloads)
{
    SegmentMemory memory;
    for (std::size_t i = 0; i < reloads.size(); ++i) {
        Names queued;
        for (std::size_t index : memory.take_new(playlist(reloads[i].first, reloads[i].segments)))
            queued.push_back(reloads[i].segments.at(index));
        EXPECT_EQ(queued, reloads[i].queued) << what << ", answer " << i;
    }
}

TEST(SegmentMemory, QueuesOnlySegmentsNotTakenBefore)
{
    expect_reloads("the first answer is taken whole, repeats too",
                   {{std::nullopt, {"a", "a", "b"}, {"a", "a", "b"}}});
    // Sequence 6 makes s6 the first entry, and 5 through 7 are already known, so only s8 is new;
    // the jump to 9 makes all three new.
    expect_reloads("a numbered window sliding by one",
                   {{5, {"s5", "s6", "s7"}, {"s5", "s6", "s7"}},
                    {6, {"s6", "s7", "s8"}, {"s8"}},
                    {6, {"s6", "s7", "s8"}, {}},
                    {9, {"s9", "s10", "s11"}, {"s9", "s10", "s11"}}});
    expect_reloads("a numbered playlist that grows",
                   {{0, {"e0", "e1"}, {"e0", "e1"}}, {0, {"e0", "e1", "e2"}, {"e2"}},
                    {0, {"e0", "e1", "e2", "e3", "e4"}, {"e3", "e4"}}});
    // Numbers tell segments apart even where a server reuses a name.
    expect_reloads("numbered segments with the same URL",
                   {{0, {"same"}, {"same"}}, {1, {"same"}, {"same"}}});
    expect_reloads("no numbers: a growing list, by URL",
                   {{std::nullopt, {"u0", "u1"}, {"u0", "u1"}},
                    {std::nullopt, {"u0", "u1", "u2"}, {"u2"}},
                    {std::nullopt, {"u1", "u2", "u3"}, {"u3"}}});
    // Sequence 0 after 100 switches matching to URLs, so r101, taken before, is not queued again.
    expect_reloads("numbers that go back (a restarted stream): by URL",
                   {{100, {"r100", "r101"}, {"r100", "r101"}}, {0, {"r0", "r101"}, {"r0"}}});
    // kTop + 1 is the largest uint64 value, so by the fourth reload the segment numbers run past
    // it. Each segment must still be queued exactly once.
    constexpr std::uint64_t kTop = 18446744073709551614u;  // 2^64 - 2
    expect_reloads("numbers near the top of the range",
                   {{kTop, {"t0", "t1"}, {"t0", "t1"}}, {kTop, {"t0", "t1", "t2"}, {"t2"}},
                    {kTop, {"t0", "t1", "t2", "t3"}, {"t3"}}, {kTop + 1, {"t1", "t2", "t3", "t4"}, {"t4"}},
                    {kTop + 1, {"t1", "t2", "t3", "t4"}, {}}});
    // An empty answer queues nothing and does not make the memory forget u0 and u1.
    expect_reloads("an empty or unreadable reload changes nothing",
                   {{std::nullopt, {"u0", "u1"}, {"u0", "u1"}}, {std::nullopt, {}, {}},
                    {std::nullopt, {"u0", "u1", "u2"}, {"u2"}}});
}

// The segments of a byte-range playlist share one URL; their ranges tell them
// apart.
TEST(SegmentMemory, ByteRangesOfOneUrlAreDifferentSegments)
{
    // Every segment shares the URL all.ts and differs only in its byte range offset.
    auto ranged = [](std::vector<std::uint64_t> offsets) {
        PlaylistInfo p;
        for (auto offset : offsets)
            p.segments.push_back(MediaSegment{"all.ts", 1.0f, ByteRange{100, offset}, false, {}, {}, {}});
        return p;
    };
    SegmentMemory memory;
    EXPECT_EQ(memory.take_new(ranged({0, 100})), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(memory.take_new(ranged({0, 100, 200})), (std::vector<std::size_t>{2}));
    // Offsets 100 and 200 were taken before, so only offset 300, at index 2, is new.
    EXPECT_EQ(memory.take_new(ranged({100, 200, 300})), (std::vector<std::size_t>{2}));
}

}  // namespace
}  // namespace korvane
