/*
 * Lets a caller look at a body's first bytes without consuming them. peek reads ahead into peeked_
 * until enough bytes are held, the body ends or fails, or the deadline passes, and read empties
 * that buffer before going back to the inner reader. A failure met while peeking is kept and
 * returned only after every buffered byte has been read.
 */
#include "engine/net/peek_reader.h"

#include <algorithm>
#include <cstring>

namespace korvane {

std::span<const std::uint8_t> PeekReader::peek(std::size_t size, Clock::time_point until)
{
    std::size_t have = peeked_.size() - peeked_pos_;
    while (have < size && !ended_ && Clock::now() <= until) {
        const std::size_t end = peeked_.size();
        // Reads only what is still wanted: with 4 bytes held of 10 wanted, up to 6 go into the
        // grown tail.
        peeked_.resize(peeked_pos_ + size);
        auto got = inner_->read(std::span<std::uint8_t>(peeked_.data() + end, peeked_.size() - end));
        peeked_.resize(end + (got ? *got : 0));
        if (!got)
            failure_ = got.error();
        if (!got || *got == 0)
            ended_ = true;
        have = peeked_.size() - peeked_pos_;
    }
    return std::span<const std::uint8_t>(peeked_).subspan(peeked_pos_, std::min(size, have));
}

void PeekReader::skip(std::size_t size)
{
    peeked_pos_ = std::min(peeked_.size(), peeked_pos_ + size);
}

Result<std::size_t> PeekReader::read(std::span<std::uint8_t> into)
{
    if (into.empty())
        return std::size_t{0};
    if (peeked_pos_ < peeked_.size()) {
        const std::size_t n = std::min(peeked_.size() - peeked_pos_, into.size());
        std::memcpy(into.data(), peeked_.data() + peeked_pos_, n);
        peeked_pos_ += n;
        if (peeked_pos_ == peeked_.size()) {
            peeked_.clear();
            peeked_.shrink_to_fit();
            peeked_pos_ = 0;
        }
        return n;
    }
    if (ended_) {  // where peeking stopped: the body's end or its failure
        if (failure_)
            return Failure{*failure_};
        return std::size_t{0};
    }
    return inner_->read(into);
}

}  // namespace korvane
