/*
 * Keeps floats in a circular buffer tracked by head_ and count_. reserve copies the held floats to
 * the front of a fresh buffer, and push_back grows the buffer only when it is full.
 */
#include "engine/output/sample_ring.h"

#include <algorithm>

namespace korvane {

SampleRing::SampleRing(std::size_t reserved)
{
    reserve(reserved);
}

void SampleRing::push_back(float value)
{
    if (count_ == capacity_)
        grow();
    // The back slot is count_ past the head, and both are below capacity_, so a single subtraction
    // wraps it.
    std::size_t tail = head_ + count_;
    if (tail >= capacity_)
        tail -= capacity_;
    buffer_[tail] = value;
    ++count_;
}

float SampleRing::pop_front_or_zero()
{
    if (count_ == 0)
        return 0.0F;
    const float value = buffer_[head_];
    ++head_;
    if (head_ == capacity_)
        head_ = 0;
    --count_;
    return value;
}

void SampleRing::clear()
{
    head_ = 0;
    count_ = 0;
}

void SampleRing::reserve(std::size_t floats)
{
    if (floats <= capacity_)
        return;
    // Left uninitialised: only the floats held are copied and read.
    std::unique_ptr<float[]> bigger(new float[floats]);
    for (std::size_t i = 0; i < count_; ++i) {
        std::size_t at = head_ + i;
        if (at >= capacity_)
            at -= capacity_;
        bigger[i] = buffer_[at];
    }
    buffer_ = std::move(bigger);
    capacity_ = floats;
    head_ = 0;
}

void SampleRing::grow()
{
    // Doubles the capacity, starting at 1024 floats from empty.
    reserve(std::max<std::size_t>(capacity_ * 2, 1024));
}

}  // namespace korvane
