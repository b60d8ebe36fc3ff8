/*
 * Tests PeekReader over PieceReader, a fake body that hands out a string in fixed-size pieces,
 * optionally fails at its end, and can sleep before each read. peek(n) returns up to the first n
 * bytes without consuming them, and a later peek can extend an earlier one. Reads then return the
 * peeked bytes followed by the rest of the body. A failure seen while peeking is reported by
 * failure() and again after the bytes. A peek with a deadline stops reading when the time is up.
 */
#include "engine/net/peek_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace korvane {
namespace {

using namespace std::chrono_literals;

// A body of `text` handed out `piece` bytes per read, then a failure when
// `fails` is set, after `pause` per read.
class PieceReader final : public ByteReader {
public:
    PieceReader(std::string text, std::size_t piece, bool fails = false,
                std::chrono::milliseconds pause = std::chrono::milliseconds(0))
        : text_(std::move(text)), piece_(piece), fails_(fails), pause_(pause)
    {
    }
    Result<std::size_t> read(std::span<std::uint8_t> into) override
    {
        std::this_thread::sleep_for(pause_);
        // The failure comes only once the text is used up. Without fails, the end is a read of 0.
        if (pos_ == text_.size() && fails_)
            return Failure{"connection reset"};
        const std::size_t n = std::min({into.size(), piece_, text_.size() - pos_});
        std::memcpy(into.data(), text_.data() + pos_, n);
        pos_ += n;
        // Only reads that return bytes or the end are counted, not the failing one.
        ++reads;
        return n;
    }
    int reads = 0;

private:
    std::string text_;
    std::size_t piece_;
    bool fails_;
    std::chrono::milliseconds pause_;
    std::size_t pos_ = 0;
};

// Reads `reader` to its end or failure: the text, then "|" and the failure.
std::string read_all(ByteReader& reader)
{
    std::string out;
    // Five-byte reads do not line up with the 3-byte pieces or the 9 peeked bytes, so reads
    // straddle the end of the peeked data.
    std::uint8_t buf[5];
    for (;;) {
        auto got = reader.read(buf);
        if (!got)
            return out + "|" + got.error();
        if (*got == 0)
            return out;
        out.append(reinterpret_cast<const char*>(buf), *got);
    }
}

std::string text_of(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(PeekReader, PeekedBytesAreReadAgainAndTheBodyGoesOnBehindThem)
{
    auto inner = std::make_unique<PieceReader>("#EXTM3U\nseg.ts\n", 3);
    PeekReader reader(std::move(inner));
    // Exactly 4 bytes come back even though the inner reader only hands out pieces of 3.
    EXPECT_EQ(text_of(reader.peek(4)), "#EXT");
    EXPECT_EQ(text_of(reader.peek(9)), "#EXTM3U\ns");
    EXPECT_EQ(read_all(reader), "#EXTM3U\nseg.ts\n");
}

TEST(PeekReader, ShortOrFailingBodyGivesWhatItHasAndTheFailureAfterIt)
{
    PeekReader short_body(std::make_unique<PieceReader>("#EXT", 3));
    // Asking for more than the body holds gives what it has. Reaching the end is not a failure.
    EXPECT_EQ(text_of(short_body.peek(11)), "#EXT");
    EXPECT_FALSE(short_body.failure());
    EXPECT_EQ(read_all(short_body), "#EXT");

    PeekReader failing(std::make_unique<PieceReader>("ID3", 2, true));
    EXPECT_EQ(text_of(failing.peek(11)), "ID3");
    EXPECT_EQ(failing.failure(), std::optional<std::string>("connection reset"));
    EXPECT_EQ(read_all(failing), "ID3|connection reset");
}

TEST(PeekReader, PeekingStopsOnceItsTimeIsUp)
{
    auto inner = std::make_unique<PieceReader>(std::string(1000, 'x'), 10, false, 5ms);
    const PieceReader& counted = *inner;
    PeekReader reader(std::move(inner));
    const auto bytes = reader.peek(1000, std::chrono::steady_clock::now() + 50ms);
    EXPECT_LT(bytes.size(), 1000U);
    // Every byte read before the deadline is kept. With 10-byte pieces and 5 ms per read, 50 ms
    // allows roughly ten reads, about 100 bytes.
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(counted.reads) * 10);
    // The peeked bytes plus the rest still add up to the whole 1000 bytes.
    EXPECT_EQ(read_all(reader).size(), 1000U);
}

}  // namespace
}  // namespace korvane
