/*
 * Tests download_body and read_body_text against FakeBody, which serves a position-dependent byte
 * pattern in bounded reads and can fail at a chosen offset. download_body keeps what arrived
 * before a failure, unless nothing arrived. It stops one read past an 8 MiB cap. read_body_text
 * refuses bodies over its limit and passes failures through without download_body's prefix.
 */
#include "engine/net/download_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Serves `total` bytes (byte i is i mod 251) in reads of at most `chunk`,
// then fails with "reset by peer" once `fail_after` bytes have gone out.
class FakeBody final : public korvane::ByteReader {
public:
    FakeBody(std::size_t total, std::size_t chunk, std::optional<std::size_t> fail_after = {})
        : total_(total), chunk_(chunk), fail_after_(fail_after)
    {
    }

    korvane::Result<std::size_t> read(std::span<std::uint8_t> into) override
    {
        ++reads;
        // Once fail_after bytes have been served, every further read fails. With fail_after 0, the
        // very first read fails.
        if (fail_after_ && served_ >= *fail_after_)
            return korvane::Failure{"reset by peer"};
        std::size_t n = std::min({into.size(), chunk_, total_ - served_});
        if (fail_after_)
            n = std::min(n, *fail_after_ - served_);
        for (std::size_t i = 0; i < n; ++i)
            into[i] = static_cast<std::uint8_t>((served_ + i) % 251);
        served_ += n;
        return n;
    }

    int reads = 0;

private:
    std::size_t total_;
    std::size_t chunk_;
    std::optional<std::size_t> fail_after_;
    std::size_t served_ = 0;
};

}  // namespace

TEST(DownloadBody, EmptyBodyGivesNoBytes)
{
    FakeBody body(0, 16384);
    auto got = korvane::download_body(body);
    ASSERT_TRUE(got.ok());
    EXPECT_TRUE(got->empty());
}

TEST(DownloadBody, FailureOnTheFirstReadIsAnError)
{
    FakeBody body(1000, 16384, 0);
    auto got = korvane::download_body(body);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), "分片下载失败：reset by peer");
}

TEST(DownloadBody, FailureAfterSomeBytesKeepsThem)
{
    FakeBody body(1 << 20, 7000, 100 * 1024);
    auto got = korvane::download_body(body);
    ASSERT_TRUE(got.ok());
    ASSERT_EQ(got->size(), 100U * 1024U);
    EXPECT_EQ((*got)[102399], static_cast<std::uint8_t>(102399 % 251));
}

TEST(DownloadBody, LongBodyStopsOneReadPastTheCap)
{
    FakeBody body(20 * 1024 * 1024, 1 << 20);
    auto got = korvane::download_body(body);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got->size(), 8U * 1024 * 1024 + 16384);
    // The expectations imply reads of at most 16384 bytes: 512 such reads fill 8 MiB, and the
    // 513th crosses the cap and ends the download.
    EXPECT_EQ(body.reads, 513);

    FakeBody uneven(20 * 1024 * 1024, 10000);
    auto capped = korvane::download_body(uneven);
    ASSERT_TRUE(capped.ok());
    EXPECT_GT(capped->size(), 8U * 1024 * 1024);
    // With 10000-byte chunks, 839 reads give 8,390,000 bytes, the first total past 8,388,608.
    EXPECT_LE(capped->size(), 8U * 1024 * 1024 + 16384);
}

TEST(ReadBodyText, ReadsWholeBodiesAndRefusesOversizedOnes)
{
    FakeBody small(3000, 512);
    auto text = korvane::read_body_text(small);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text->size(), 3000U);

    FakeBody big(5000, 512);
    EXPECT_FALSE(korvane::read_body_text(big, 4096).ok());

    FakeBody broken(5000, 512, 1000);
    auto failed = korvane::read_body_text(broken);
    ASSERT_FALSE(failed.ok());
    // A failure after 1000 bytes is an error here, not a short body.
    EXPECT_EQ(failed.error(), "reset by peer");
}
