/*
 * Checks the ADTS header parser and the AAC configuration helpers against headers that adts_frame
 * packs bit by bit. The tests cover read fields, the 7- or 9-byte header length, the accepted and
 * refused positions and bytes, and the two-byte config and channel mask derived from a header.
 */
#include "engine/hls/adts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 7-byte ADTS header (or 9 with CRC) followed by zero bytes up to the
// announced frame length.
Bytes adts_frame(std::uint32_t profile, std::uint32_t sampling_index, std::uint32_t channels,
                 std::uint32_t frame_length, bool crc = false)
{
    // At least 9 bytes are allocated so all 7 header bytes can be written. The later resize trims
    // the frame to its announced length, but never below 7 bytes.
    Bytes f(std::max<std::uint32_t>(frame_length, 9), 0);
    f[0] = 0xFF;
    // The low bit is protection_absent: 0xF1 means no CRC, while 0xF0 announces a 2-byte CRC after
    // the header.
    f[1] = crc ? 0xF0 : 0xF1;
    // Byte 2 holds the profile in its top 2 bits, the sampling index in bits 5 to 2, and the
    // channel config's high bit in bit 0. For example, 1, 4, 2 gives 0x40 | 0x10 | 0 = 0x50.
    f[2] = static_cast<std::uint8_t>((profile << 6) | (sampling_index << 2) | (channels >> 2));
    // The 13-bit length spans bytes 3 to 5. For 300, byte 3 gets 0, byte 4 gets 300 >> 3 = 37, and
    // byte 5 gets (300 & 7) << 5 = 0x80.
    f[3] = static_cast<std::uint8_t>(((channels & 3) << 6) | ((frame_length >> 11) & 3));
    f[4] = static_cast<std::uint8_t>(frame_length >> 3);
    // Buffer fullness (low 5 bits here, top 6 of byte 6) is all ones, and the raw block count in
    // byte 6 is zero.
    f[5] = static_cast<std::uint8_t>(((frame_length & 7) << 5) | 0x1F);
    f[6] = 0xFC;
    f.resize(std::max<std::uint32_t>(frame_length, 7));
    return f;
}

TEST(ParseAdtsHeader, ReadsEveryField)
{
    const Bytes f = adts_frame(1, 4, 2, 300);
    const AdtsHeader h = parse_adts_header(f, 0);
    ASSERT_TRUE(h.found);
    EXPECT_EQ(h.frame_length, 300u);
    EXPECT_EQ(h.header_length, 7u);
    // Object type is profile + 1.
    EXPECT_EQ(h.object_type, 2u);
    EXPECT_EQ(h.sampling_index, 4u);
    EXPECT_EQ(h.sample_rate, 44100u);
    EXPECT_EQ(h.channel_config, 2u);
}

TEST(ParseAdtsHeader, CrcMakesANineByteHeader)
{
    const AdtsHeader h = parse_adts_header(adts_frame(1, 3, 1, 100, true), 0);
    ASSERT_TRUE(h.found);
    EXPECT_EQ(h.header_length, 9u);
    EXPECT_EQ(h.sample_rate, 48000u);
}

TEST(ParseAdtsHeader, ChannelConfigurationTakesItsHighBitFromByteTwo)
{
    // Channel config 6 is 0b110: its high bit sits in byte 2 and its low bits 0b10 sit in byte 3.
    const AdtsHeader h = parse_adts_header(adts_frame(1, 3, 6, 50), 0);
    ASSERT_TRUE(h.found);
    EXPECT_EQ(h.channel_config, 6u);
    EXPECT_EQ(parse_adts_header(adts_frame(0, 12, 7, 50), 0).sample_rate, 7350u);
}

TEST(ParseAdtsHeader, ReadsAtAPosition)
{
    Bytes data{0x00, 0x12};
    const Bytes f = adts_frame(1, 4, 2, 20);
    data.insert(data.end(), f.begin(), f.end());
    EXPECT_FALSE(parse_adts_header(data, 0).found);
    EXPECT_TRUE(parse_adts_header(data, 2).found);
}

struct RejectCase {
    const char* name;
    Bytes data;
    std::size_t position;
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class ParseAdtsHeaderRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ParseAdtsHeaderRejects, Invalid)
{
    EXPECT_FALSE(parse_adts_header(GetParam().data, GetParam().position).found);
}

Bytes truncated(Bytes b, std::size_t n)
{
    b.resize(n);
    return b;
}

Bytes with_byte(Bytes b, std::size_t i, std::uint8_t v)
{
    b[i] = v;
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseAdtsHeaderRejects,
    ::testing::Values(RejectCase{"Empty", {}, 0},
                      RejectCase{"SixBytes", truncated(adts_frame(1, 4, 2, 7), 6), 0},
                      RejectCase{"PositionBeyondData", adts_frame(1, 4, 2, 20), 1000},
                      RejectCase{"PositionNearEnd", adts_frame(1, 4, 2, 20), 14},
                      RejectCase{"NoSyncByte", with_byte(adts_frame(1, 4, 2, 20), 0, 0xFE), 0},
                      RejectCase{"SecondByteBelowF0", with_byte(adts_frame(1, 4, 2, 20), 1, 0xEF), 0},
                      RejectCase{"SamplingIndex13", adts_frame(1, 13, 2, 20), 0},
                      RejectCase{"FrameShorterThanHeader", adts_frame(1, 4, 2, 6), 0},
                      RejectCase{"FrameShorterThanCrcHeader", adts_frame(1, 4, 2, 8, true), 0},
                      RejectCase{"FrameBeyondData", truncated(adts_frame(1, 4, 2, 300), 299), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseAdtsHeader, AcceptsAnyLayerAndVersionBits)
{
    EXPECT_TRUE(parse_adts_header(with_byte(adts_frame(1, 4, 2, 20), 1, 0xFF), 0).found);
    EXPECT_TRUE(parse_adts_header(with_byte(adts_frame(1, 4, 2, 20), 1, 0xF8), 0).found);
}

TEST(AudioSpecificConfig, PacksObjectTypeFrequencyAndChannels)
{
    AdtsHeader h;
    h.object_type = 2;
    h.sampling_index = 4;
    h.channel_config = 2;
    // The 5-bit object type, 4-bit index, 4-bit channels and 3 zero bits form the two bytes. For
    // example, 2, 4, 2 gives 00010 0100 0010 000, which is 0x12 0x10.
    EXPECT_EQ(audio_specific_config(h), (std::array<std::uint8_t, 2>{0x12, 0x10}));
    h.sampling_index = 3;
    EXPECT_EQ(audio_specific_config(h), (std::array<std::uint8_t, 2>{0x11, 0x90}));
    h.object_type = 1;
    h.sampling_index = 8;
    h.channel_config = 1;
    EXPECT_EQ(audio_specific_config(h), (std::array<std::uint8_t, 2>{0x0C, 0x08}));
}

TEST(AdtsChannelMask, FollowsTheChannelSetTable)
{
    // Configs 0 and 8 map to no mask.
    const std::vector<std::pair<std::uint32_t, std::optional<std::uint64_t>>> table = {
        {0, std::nullopt}, {1, 4}, {2, 3}, {3, 7}, {4, 263}, {5, 55}, {6, 63}, {7, 1807}, {8, std::nullopt}};
    for (const auto& [config, mask] : table)
        EXPECT_EQ(adts_channel_mask(config), mask) << config;
}

}  // namespace
}  // namespace korvane
