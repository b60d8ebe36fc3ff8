#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvane {

// Stream types of the program map that carry audio we decode.
inline constexpr std::uint8_t kStreamTypeMpeg1Audio = 0x03;
inline constexpr std::uint8_t kStreamTypeMpeg2Audio = 0x04;
inline constexpr std::uint8_t kStreamTypeAacAdts = 0x0F;
inline constexpr std::uint8_t kStreamTypeAacLatm = 0x11;

// The audio of one transport-stream segment: the payloads of its audio PES
// packets with their headers stripped, and the program map's stream type for
// that PID (0 when no audio PID was found).
struct TsAudio {
    std::vector<std::uint8_t> bytes;
    std::uint8_t stream_type = 0;
};

// Demultiplexes the first audio stream of the first program. Only 188-byte
// packets found at multiples of 188 from the start count; nothing searches for
// a lost sync.
TsAudio demux_ts_audio(std::span<const std::uint8_t> segment);

// What the demultiplexer of one transport stream knows at the end of a
// segment, for the next segment of the same stream: its program map and
// audio PIDs (so that audio packets before a segment's own tables count),
// and the start of the audio PES packet being collected while its header has
// not yet come whole. The payload after a PES header goes straight to the
// elementary stream, so a PES packet cut by the segment's end goes on in the
// next segment.
struct TsDemuxState {
    std::optional<std::uint16_t> pmt_pid;
    std::optional<std::uint16_t> audio_pid;
    std::uint8_t stream_type = 0;
    std::vector<std::uint8_t> head;  // the PES packet's first bytes, until its header is behind
    bool in_payload = false;         // its header is behind: the bytes are elementary stream
};

// The same for one segment of a stream that `state` carries from segment to
// segment (a fresh state for the first). The elementary stream is the same
// bytes the whole stream in one piece gives, cut where the segments are cut.
TsAudio demux_ts_audio(std::span<const std::uint8_t> segment, TsDemuxState& state);

// The program-specific section of a TS payload: after the pointer field, as
// long as its length field says (capped at what the payload holds).
std::optional<std::span<const std::uint8_t>> psi_section(std::span<const std::uint8_t> payload);

// Moves the collected PES packet's payload (without its header) into the
// elementary stream and empties the PES buffer. A buffer that does not start
// like a PES packet is appended whole.
void flush_pes(std::vector<std::uint8_t>& pes, std::vector<std::uint8_t>& elementary);

}  // namespace korvane
