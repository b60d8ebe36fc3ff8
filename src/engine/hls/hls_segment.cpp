/*
 * Sniffs HLS segment bytes. recognise_segment picks a container from the first bytes by a fixed
 * order of tests, and id3_tags_length measures the ID3v2 tags that lead a packed-audio segment.
 * packed_audio_kind looks for two frame headers in a row, ADTS or MPEG audio, to tell the audio
 * stream's kind. The two frame-length helpers each read one header and return 0 for anything that
 * is not one, and the scan treats that as no match at that position.
 */
#include "engine/hls/hls_segment.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/hls/adts.h"

namespace korvane {
namespace {

// One MPEG audio frame header (layers 1 to 3, MPEG-1, 2 and 2.5) at the
// start of `h`: the frame's length, or 0 when it is no valid header.
std::size_t mpeg_audio_frame_length(std::span<const std::uint8_t> h)
{
    // Needs the frame sync: 0xFF, then the top three bits of the second byte set.
    if (h.size() < 4 || h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return 0;
    const unsigned version = (h[1] >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const unsigned layer = (h[1] >> 1) & 3;    // 1: layer 3, 2: layer 2, 3: layer 1
    const unsigned bitrate_index = h[2] >> 4;
    const unsigned rate_index = (h[2] >> 2) & 3;
    // Reserved version, reserved layer, the free and the bad bitrate index, and the reserved rate
    // index give no fixed frame length, so they count as no header.
    if (version == 1 || layer == 0 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3)
        return 0;
    static constexpr std::array<std::array<unsigned, 15>, 5> kBitrates{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer 1
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer 2
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer 3
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 layer 1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 layers 2, 3
    }};
    static constexpr std::array<unsigned, 3> kRates{44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    // The MPEG-1 rows run layer 1, 2, 3 as the layer field runs 3, 2, 1; MPEG-2 and 2.5 use row 3
    // for layer 1 and row 4 for layers 2 and 3.
    const std::size_t table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const std::size_t bitrate = kBitrates[table][bitrate_index] * 1000;
    // MPEG-2 halves the MPEG-1 rates and MPEG-2.5 quarters them, so rate index 0 gives 22050 and
    // 11025 Hz.
    const std::size_t rate = kRates[rate_index] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const std::size_t padding = (h[2] >> 1) & 1;
    // Layer 1 counts in 4-byte slots, the padding slot included.
    if (layer == 3)
        return (12 * bitrate / rate + padding) * 4;
    // Layer 3 outside MPEG-1 has half as many samples per frame, hence 72 rather than 144.
    if (layer == 1 && !mpeg1)
        return 72 * bitrate / rate + padding;
    // Example: MPEG-1 layer 3 at 128 kbit/s and 44100 Hz without padding gives 144 * 128000 /
    // 44100 = 417 bytes.
    return 144 * bitrate / rate + padding;
}

std::size_t adts_frame_length(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // The mask keeps the sync bits and the two layer bits, which ADTS sets to 0, and ignores the
    // version and protection bits.
    if (bytes.size() - at < 2 || bytes[at] != 0xFF || (bytes[at + 1] & 0xF6) != 0xF0)
        return 0;
    const AdtsHeader header = parse_adts_header(bytes, at);
    return header.found ? header.frame_length : 0;
}

}  // namespace

bool starts_with_mp4_box(std::span<const std::uint8_t> b)
{
    if (b.size() < 8)
        return false;
    const std::string_view type(reinterpret_cast<const char*>(b.data()) + 4, 4);
    for (std::string_view box : {"ftyp", "styp", "sidx", "moof", "moov", "mdat", "free", "skip", "emsg", "prft"}) {
        if (type == box)
            return true;
    }
    return false;
}

std::size_t id3_tags_length(std::span<const std::uint8_t> b)
{
    std::size_t at = 0;
    // Each tag needs ten header bytes, version bytes other than 0xFF and four size bytes below
    // 0x80; tags that follow one another are all counted.
    while (b.size() - at >= 10 && b[at] == 'I' && b[at + 1] == 'D' && b[at + 2] == '3' && b[at + 3] != 0xFF
           && b[at + 4] != 0xFF && (b[at + 6] | b[at + 7] | b[at + 8] | b[at + 9]) < 0x80) {
        // The size is syncsafe, seven bits per byte: bytes 00 00 02 01 give 2 * 128 + 1 = 257, so
        // with the 10-byte header the tag takes 267 bytes.
        const std::size_t size = (static_cast<std::size_t>(b[at + 6]) << 21) | (static_cast<std::size_t>(b[at + 7]) << 14)
                                 | (static_cast<std::size_t>(b[at + 8]) << 7) | b[at + 9];
        // Flag bit 0x10 marks a 10-byte footer after the tag.
        const std::size_t tag = 10 + size + ((b[at + 5] & 0x10) ? 10 : 0);
        // A cut tag gives 0 even when whole tags came before it.
        if (tag > b.size() - at)
            return 0;
        at += tag;
    }
    return at;
}

PackedAudio packed_audio_kind(std::span<const std::uint8_t> b)
{
    const std::size_t n = b.size();
    // Every position in the sniff window that holds 0xFF is tried, ADTS first.
    for (std::size_t at = 0; at < n && at < kPackedAudioSniffBytes; ++at) {
        if (b[at] != 0xFF)
            continue;
        if (const std::size_t length = adts_frame_length(b, at); length > 0) {
            // A frame that ends exactly with the bytes counts, so a segment holding a single frame
            // is known too.
            if (at + length == n || adts_frame_length(b, at + length) > 0)
                return PackedAudio::Adts;
        }
        // The frame must fit in what is left before its neighbour is read.
        if (const std::size_t length = mpeg_audio_frame_length(b.subspan(at)); length > 0 && length <= n - at) {
            if (at + length == n)
                return PackedAudio::MpegAudio;
            const std::span<const std::uint8_t> next = b.subspan(at + length);
            // The next frame of the same version, layer and rate.
            if (mpeg_audio_frame_length(next) > 0 && (next[1] & 0xFE) == (b[at + 1] & 0xFE)
                && (next[2] & 0x0C) == (b[at + 2] & 0x0C))
                return PackedAudio::MpegAudio;
        }
    }
    return PackedAudio::Unknown;
}

SegmentKind recognise_segment(std::span<const std::uint8_t> b)
{
    const std::size_t n = b.size();
    if (n == 0)
        return SegmentKind::Skip;
    // Tested before the one-byte case; 377 bytes make room for the sync byte at 188.
    if (n >= 377 && b[0] == 0x47 && b[188] == 0x47)
        return SegmentKind::TransportStream;
    if (n == 1)
        return SegmentKind::Skip;
    constexpr std::uint8_t ftyp[] = {'f', 't', 'y', 'p'};
    // Three zero bytes are the top bytes of a short leading box's 32-bit size.
    if ((n >= 3 && b[0] == 0 && b[1] == 0 && b[2] == 0)
        || (n >= 4 && std::search(b.begin(), b.end(), std::begin(ftyp), std::end(ftyp)) != b.end()))
        return SegmentKind::Mp4;
    if (n >= 4 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
        return SegmentKind::Mp3Id3;
    // Two bytes are sure to exist here, since the empty and one-byte cases have returned above.
    if (b[0] == 0xFF && (b[1] & 0xF6) == 0xF0)
        return SegmentKind::Adts;
    return SegmentKind::Mp3;
}

}  // namespace korvane
