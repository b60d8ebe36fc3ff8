#pragma once

#include <cstddef>
#include <memory>

namespace korvane {

// A first-in first-out queue of floats on one circular buffer. It grows when
// it is full and never shrinks, so taking samples from the front and clearing
// it never allocate or free: the output callback may use it. The buffer is
// not written before floats are put in it, so the pages of a large one are
// only taken from the system as the ring fills.
class SampleRing {
public:
    explicit SampleRing(std::size_t reserved = 0);

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::size_t capacity() const { return capacity_; }

    // Appends one float at the back; grows the buffer when it is full.
    void push_back(float value);

    // Removes and returns the front float; 0 when the ring is empty.
    float pop_front_or_zero();

    // Forgets every float; the buffer keeps its size.
    void clear();

    // Makes room for at least `floats` floats at once, keeping those held.
    void reserve(std::size_t floats);

private:
    void grow();

    std::unique_ptr<float[]> buffer_;
    std::size_t capacity_ = 0;  // floats in buffer_
    std::size_t head_ = 0;      // index of the front float
    std::size_t count_ = 0;     // floats held
};

}  // namespace korvane
