#include "app/heap_warmup.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

// The sanitizers bring heaps of their own, where none of this applies.
#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <sys/mman.h>
#include <unistd.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#define KORVANE_HEAP_WARMUP 1
#endif

namespace korvane {
namespace {

// The block that keeps the heap's top from being trimmed: taken once, for
// the life of the process.
void* heap_plug = nullptr;

}  // namespace

HeapWarmup::HeapWarmup(std::size_t bytes)
{
#ifdef KORVANE_HEAP_WARMUP
    // Blocks below malloc's mmap threshold come from the heap itself, one
    // after the other at its top.
    constexpr std::size_t block = 64 * 1024;
    std::vector<void*> blocks;
    blocks.reserve(bytes / block + 1);
    for (std::size_t taken = 0; taken < bytes; taken += block) {
        void* p = std::malloc(block);
        if (p == nullptr)
            break;
        blocks.push_back(p);
    }
    if (blocks.size() < 2) {
        for (void* p : blocks)
            std::free(p);
        return;
    }
    const auto [low, high] = std::minmax_element(blocks.begin(), blocks.end());
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(*low) + page - 1) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(*high) & ~(page - 1);
    void* const plug = *high;
    for (void* p : blocks) {
        if (p != plug)
            std::free(p);
    }
    if (heap_plug == nullptr)
        heap_plug = plug;
    else
        std::free(plug);
    if (end <= begin)
        return;
    filler_ = std::thread([begin, end] {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    });
#else
    (void)bytes;
#endif
}

HeapWarmup::~HeapWarmup()
{
    if (filler_.joinable())
        filler_.join();
}

}  // namespace korvane
