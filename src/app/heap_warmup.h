#pragma once

#include <cstddef>
#include <thread>

namespace korvane {

// Start-up spends a large share of its time in page faults on a fresh heap:
// each page the window's objects land on is zero-filled by the kernel on its
// first touch, on the UI thread, and on a virtual machine a fault costs
// several microseconds. HeapWarmup grows the heap by about what the window
// needs before anything else is made, and has a thread of its own ask the
// kernel to fill those pages in. That request (MADV_POPULATE_WRITE) changes
// no byte, so the UI thread may already be using the memory. Where the
// kernel or the C library offers no such request, the pages are left to be
// filled on first touch, as before.
//
// The heap's space is handed back to malloc at once; only one small block
// above it stays taken, so that the heap's top is not trimmed (given back to
// the system) before it has been used.
class HeapWarmup {
public:
    explicit HeapWarmup(std::size_t bytes);
    ~HeapWarmup();
    HeapWarmup(const HeapWarmup&) = delete;
    HeapWarmup& operator=(const HeapWarmup&) = delete;

private:
    std::thread filler_;
};

}  // namespace korvane
