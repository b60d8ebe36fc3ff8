#include "app/heap_warmup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// The filler thread runs while the program already allocates and writes on
// the heap it fills: nothing written may change, whichever finishes first.
TEST(HeapWarmup, KeepsWhatIsWrittenWhileItFillsTheHeap)
{
    std::vector<unsigned char*> blocks;
    {
        const korvane::HeapWarmup warmup(std::size_t{8} << 20);
        for (int i = 0; i < 2000; ++i) {
            const std::size_t size = 64 + static_cast<std::size_t>(i % 7) * 700;
            auto* p = static_cast<unsigned char*>(std::malloc(size));
            ASSERT_NE(p, nullptr);
            std::memset(p, i & 0xff, size);
            blocks.push_back(p);
        }
    }  // joins the filler
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::size_t size = 64 + (i % 7) * 700;
        for (std::size_t b = 0; b < size; b += 97)
            ASSERT_EQ(blocks[i][b], static_cast<unsigned char>(i & 0xff)) << "block " << i;
        std::free(blocks[i]);
    }
    // The heap goes on working, for small and large blocks alike, and a
    // second warm-up is harmless.
    const korvane::HeapWarmup again(std::size_t{1} << 20);
    void* large = std::malloc(std::size_t{4} << 20);
    ASSERT_NE(large, nullptr);
    std::memset(large, 1, std::size_t{4} << 20);
    std::free(large);
}
