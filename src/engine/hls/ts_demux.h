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

// The program-specific section of a TS payload: after the pointer field, as
// long as its length field says (capped at what the payload holds).
std::optional<std::span<const std::uint8_t>> psi_section(std::span<const std::uint8_t> payload);

// Moves the collected PES packet's payload (without its header) into the
// elementary stream and empties the PES buffer. A buffer that does not start
// like a PES packet is appended whole.
void flush_pes(std::vector<std::uint8_t>& pes, std::vector<std::uint8_t>& elementary);

}  // namespace korvane
