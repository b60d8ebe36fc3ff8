#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace korvane {

// What an HLS segment holds, told by its first bytes.
enum class SegmentKind {
    Skip,             // empty, or a single byte
    TransportStream,  // MPEG-TS: 0x47 at bytes 0 and 188
    Mp4,              // fragmented MP4 (played behind the init segment)
    Mp3Id3,           // starts with an ID3 tag
    Adts,             // starts with an ADTS sync word
    Mp3,              // anything else
};

// The rules in order: empty; transport stream (377 bytes or more); one byte;
// three zero bytes or "ftyp" anywhere; "ID3"; an ADTS sync; MP3.
SegmentKind recognise_segment(std::span<const std::uint8_t> bytes);

// Whether `bytes` start with an MP4 box of a kind that begins a file or a
// fragment (ftyp, styp, sidx, moof, moov, mdat, free, skip, emsg, prft).
bool starts_with_mp4_box(std::span<const std::uint8_t> bytes);

// How many bytes the ID3v2 tags at the start of `bytes` take (packed audio
// segments start with one); 0 when there is none or a tag runs past the end.
std::size_t id3_tags_length(std::span<const std::uint8_t> bytes);

// The kind of bare audio stream in a packed-audio segment, told by the first
// place within its first kPackedAudioSniffBytes where a frame header of one
// kind is followed by another of the same kind right after its frame (or
// the frame ends with the bytes), so that a segment cut inside a frame is
// known too.
enum class PackedAudio { Unknown, Adts, MpegAudio };
PackedAudio packed_audio_kind(std::span<const std::uint8_t> bytes);
inline constexpr std::size_t kPackedAudioSniffBytes = 16384;

// Segments whose playable data is shorter than this are skipped.
inline constexpr std::size_t kMinSegmentData = 256;
// A transport stream whose audio is this long or shorter is skipped.
inline constexpr std::size_t kMinTsAudio = 255;

}  // namespace korvane
