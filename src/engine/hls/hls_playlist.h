#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// A slice of a resource: `length` bytes from `offset` (#EXT-X-BYTERANGE).
struct ByteRange {
    std::uint64_t length = 0;
    std::uint64_t offset = 0;
    bool operator==(const ByteRange&) const = default;
};

// One media segment of a playlist.
struct MediaSegment {
    std::string url;                 // resolved URI
    std::optional<float> duration;   // seconds, from the #EXTINF before it
    std::optional<ByteRange> range;  // only this slice of the resource
    bool discontinuity = false;      // #EXT-X-DISCONTINUITY before it
    // The METHOD of the #EXT-X-KEY in force for it (AES-128, SAMPLE-AES...);
    // empty when its bytes are not encrypted (no key, or METHOD=NONE).
    std::string encryption;
    // The init section it was listed under: the URI and BYTERANGE of the
    // last #EXT-X-MAP: with a URI before it, if any.
    std::optional<std::string> map_url;
    std::optional<ByteRange> map_range;
};

// What the HLS playback uses of a playlist, master or media.
struct PlaylistInfo {
    std::vector<MediaSegment> segments;      // in playlist order
    std::optional<std::string> variant_url;  // resolved URI after the last #EXT-X-STREAM-INF
    std::optional<std::string> map_url;      // resolved URI of the last #EXT-X-MAP: with one
    std::optional<ByteRange> map_range;      // that tag's BYTERANGE attribute
    float target_duration = 5.0f;            // clamped to 1..15
    // The #EXT-X-MEDIA-SEQUENCE: number of the first segment, when the
    // playlist gives one as a plain decimal number.
    std::optional<std::uint64_t> media_sequence;
    bool endlist = false;                    // the playlist holds #EXT-X-ENDLIST
};

// Lines longer than this are skipped: no tag or URI that a player can use is
// that long, and a hostile server must not make us resolve megabytes of text.
inline constexpr std::size_t kPlaylistLineLimit = 65536;

// Once the resolved segment URIs of one playlist add up to this many bytes,
// the segments after them are dropped (a few thousand times what a real
// playlist holds), so a small hostile body cannot expand into gigabytes.
inline constexpr std::size_t kPlaylistSegmentBytesLimit = 16 * 1024 * 1024;

// Whether an #EXTINF line gave this playlist's segments a duration of zero or
// more: an .m3u list of stream addresses has none (or -1), a media playlist
// always has them.
bool has_segment_durations(const PlaylistInfo& playlist);

// The segment a live playlist starts at: the last one that begins at least
// three target durations before the playlist's end (segments without a
// duration count as a target duration), or the first when the playlist is
// shorter than that.
std::size_t live_start_index(const PlaylistInfo& playlist);

// Parses a playlist's text against its own URL. Never fails: anything it does
// not understand is skipped. A byte-order mark at its start is dropped.
PlaylistInfo parse_playlist(std::string_view text, std::string_view base_url);

// Makes a playlist reference absolute against the playlist's URL by a few
// string rules: absolute http(s) references are kept, "//host/..." becomes
// "https://host/...", "/path" goes after the base's authority, anything else
// replaces what follows the last "/" of the base's path. The base's query
// and fragment never take part. Dot segments are not folded and nothing is
// percent-decoded.
std::string resolve_url(std::string_view base, std::string_view reference);

// The UTF-8 byte-order mark that editors on Windows put before a text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// The text without a UTF-8 byte-order mark at its start.
std::string_view without_byte_order_mark(std::string_view text);

// Bytes of a body's start that tell whether it is a playlist: a byte-order
// mark, "#EXTM3U" and the character after it.
inline constexpr std::size_t kPlaylistStartBytes = 11;
// Whether a body that starts with `head` (its first kPlaylistStartBytes
// bytes, or all of it when shorter) is a playlist: its first line is
// "#EXTM3U" (trailing blanks allowed), after a byte-order mark or not.
bool starts_as_playlist(std::string_view head);

// The shortest decimal text that reads back as the same float (6, 6.006).
std::string shortest_float_text(float value);

}  // namespace korvane
