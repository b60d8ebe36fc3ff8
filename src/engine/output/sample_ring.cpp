#include "engine/output/sample_ring.h"

#include <algorithm>

namespace korvane {

SampleRing::SampleRing(std::size_t reserved) : buffer_(reserved) {}

void SampleRing::push_back(float value)
{
    if (count_ == buffer_.size())
        grow();
    std::size_t tail = head_ + count_;
    if (tail >= buffer_.size())
        tail -= buffer_.size();
    buffer_[tail] = value;
    ++count_;
}

float SampleRing::pop_front_or_zero()
{
    if (count_ == 0)
        return 0.0F;
    const float value = buffer_[head_];
    ++head_;
    if (head_ == buffer_.size())
        head_ = 0;
    --count_;
    return value;
}

void SampleRing::clear()
{
    head_ = 0;
    count_ = 0;
}

void SampleRing::grow()
{
    std::vector<float> bigger(std::max<std::size_t>(buffer_.size() * 2, 1024));
    for (std::size_t i = 0; i < count_; ++i) {
        std::size_t at = head_ + i;
        if (at >= buffer_.size())
            at -= buffer_.size();
        bigger[i] = buffer_[at];
    }
    buffer_.swap(bigger);
    head_ = 0;
}

}  // namespace korvane
