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

PlaylistInfo playlist(std::optional<std::uint64_t> first, const Names& segments)
{
    PlaylistInfo p;
    p.media_sequence = first;
    p.segments = segments;
    return p;
}

struct Reload {
    std::optional<std::uint64_t> first;
    Names segments;
    Names queued;  // what take_new gives
};

void expect_reloads(const char* what, const std::vector<Reload>& reloads)
{
    SegmentMemory memory;
    for (std::size_t i = 0; i < reloads.size(); ++i)
        EXPECT_EQ(memory.take_new(playlist(reloads[i].first, reloads[i].segments)), reloads[i].queued)
            << what << ", answer " << i;
}

TEST(SegmentMemory, QueuesOnlySegmentsNotTakenBefore)
{
    expect_reloads("the first answer is taken whole, repeats too",
                   {{std::nullopt, {"a", "a", "b"}, {"a", "a", "b"}}});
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
    expect_reloads("numbers that go back (a restarted stream): by URL",
                   {{100, {"r100", "r101"}, {"r100", "r101"}}, {0, {"r0", "r101"}, {"r0"}}});
    expect_reloads("an empty or unreadable reload changes nothing",
                   {{std::nullopt, {"u0", "u1"}, {"u0", "u1"}}, {std::nullopt, {}, {}},
                    {std::nullopt, {"u0", "u1", "u2"}, {"u2"}}});
}

}  // namespace
}  // namespace korvane
