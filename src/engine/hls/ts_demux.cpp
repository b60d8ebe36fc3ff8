/*
 * Pulls one audio stream out of MPEG transport-stream segments. Each 188-byte packet's PID is
 * read; the PAT gives the program map PID, and the first program map entry with an audio stream
 * type gives the audio PID. That PID's payloads go through take_pes_payload into the elementary
 * stream. TsDemuxState carries these PIDs and a half-read PES header between segments, and the
 * one-segment overload uses a fresh state and ends the last PES at its end.
 */
#include "engine/hls/ts_demux.h"

namespace korvane {
namespace {

constexpr std::size_t kPacketSize = 188;

std::uint16_t pid_of(std::uint8_t high, std::uint8_t low)
{
    // A PID is the low five bits of the first byte followed by the whole second byte, 13 bits.
    return static_cast<std::uint16_t>(((high & 0x1F) << 8) | low);
}

bool is_audio_stream_type(std::uint8_t type)
{
    return type == kStreamTypeMpeg1Audio || type == kStreamTypeMpeg2Audio || type == kStreamTypeAacAdts
           || type == kStreamTypeAacLatm;
}

// Takes one payload of the audio PID: the bytes of a PES header are collected
// until it is behind (or the bytes turn out to be no PES header), the rest
// goes to the elementary stream; as flush_pes would take the whole packet.
void take_pes_payload(TsDemuxState& state, std::span<const std::uint8_t> payload, std::vector<std::uint8_t>& elementary)
{
    // Once the header is behind, bytes pass through untouched until the next unit start.
    if (state.in_payload) {
        elementary.insert(elementary.end(), payload.begin(), payload.end());
        return;
    }
    std::vector<std::uint8_t>& head = state.head;
    head.insert(head.end(), payload.begin(), payload.end());
    // Without the 00 00 01 start code, the buffered bytes are taken as stream data.
    if (head.size() >= 3 && !(head[0] == 0x00 && head[1] == 0x00 && head[2] == 0x01)) {
        elementary.insert(elementary.end(), head.begin(), head.end());
    } else if (head.size() >= 10 && 9 + static_cast<std::size_t>(head[8]) < head.size()) {
        const std::size_t header = 9 + static_cast<std::size_t>(head[8]);
        elementary.insert(elementary.end(), head.begin() + static_cast<std::ptrdiff_t>(header), head.end());
    } else {
        return;  // the header goes on in the next packet
    }
    head.clear();
    state.in_payload = true;
}

// The PES packet being collected has ended.
void end_pes(TsDemuxState& state, std::vector<std::uint8_t>& elementary)
{
    // A header never completed is handled as flush_pes would handle it.
    if (!state.in_payload)
        flush_pes(state.head, elementary);
    state.head.clear();
    state.in_payload = false;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> psi_section(std::span<const std::uint8_t> payload)
{
    const std::size_t n = payload.size();
    if (n == 0)
        return std::nullopt;
    const std::size_t pointer = payload[0];
    // The pointer must leave at least the section's first byte inside the payload.
    if (pointer >= n)
        return std::nullopt;
    const std::size_t start = 1 + pointer;
    const std::size_t available = n - start;
    if (available < 3)
        return std::nullopt;
    // The section length is 12 bits following the table id and counts the bytes after itself,
    // hence + 3: a length of 13 gives a 16-byte section.
    const std::size_t length = (((payload[start + 1] & 0x0F) << 8) | payload[start + 2]) + 3;
    return payload.subspan(start, length < available ? length : available);
}

void flush_pes(std::vector<std::uint8_t>& pes, std::vector<std::uint8_t>& elementary)
{
    if (pes.size() >= 10 && pes[0] == 0x00 && pes[1] == 0x00 && pes[2] == 0x01) {
        const std::size_t header = 9 + static_cast<std::size_t>(pes[8]);
        if (header < pes.size())
            elementary.insert(elementary.end(), pes.begin() + static_cast<std::ptrdiff_t>(header), pes.end());
    } else {
        elementary.insert(elementary.end(), pes.begin(), pes.end());
    }
    pes.clear();
}

TsAudio demux_ts_audio(std::span<const std::uint8_t> segment)
{
    TsDemuxState state;
    TsAudio out = demux_ts_audio(segment, state);
    // With no segment to follow, a PES whose header was still incomplete is flushed here.
    end_pes(state, out.bytes);
    return out;
}

TsAudio demux_ts_audio(std::span<const std::uint8_t> segment, TsDemuxState& state)
{
    TsAudio out;
    for (std::size_t offset = 0; offset < segment.size(); offset += kPacketSize) {
        // A trailing partial packet is ignored.
        if (segment.size() - offset < kPacketSize)
            break;
        const std::span<const std::uint8_t> packet = segment.subspan(offset, kPacketSize);
        if (packet[0] != 0x47)
            continue;
        std::size_t start = 4;
        // Flag 0x20 marks an adaptation field; its length byte and that many bytes are skipped.
        if (packet[3] & 0x20) {
            // Above 182, the field would leave no room for a payload in the packet.
            if (packet[4] > 182)
                continue;
            start = 5 + static_cast<std::size_t>(packet[4]);
        }
        const std::span<const std::uint8_t> payload = packet.subspan(start);
        const std::uint16_t pid = pid_of(packet[1], packet[2]);

        if (pid == 0) {
            const auto section = psi_section(payload);
            // Table id 0 is the program association table; bytes 10 and 11 hold the PID of its
            // first entry.
            if (section && section->size() >= 12 && (*section)[0] == 0x00) {
                const std::uint16_t program_map = pid_of((*section)[10], (*section)[11]);
                // A first entry that points at PID 0x0010 does not set the program map.
                if (program_map != 0x0010)
                    state.pmt_pid = program_map;
            }
        } else if (state.pmt_pid && pid == *state.pmt_pid) {
            const auto section = psi_section(payload);
            // Table id 2 is a program map; once an audio PID is known, later maps are ignored.
            if (!section || section->size() < 13 || (*section)[0] != 0x02 || state.audio_pid)
                continue;
            const std::span<const std::uint8_t> s = *section;
            const std::size_t info_length = ((s[10] & 0x0F) << 8) | s[11];
            // There must be room for at least one five-byte stream entry after the program info.
            if (17 + info_length > s.size())
                continue;
            for (std::size_t at = 12 + info_length; at + 5 <= s.size();) {
                if (is_audio_stream_type(s[at])) {
                    state.audio_pid = pid_of(s[at + 1], s[at + 2]);
                    state.stream_type = s[at];
                    break;
                }
                // Each entry is five bytes plus its own descriptor length.
                at += 5 + (((s[at + 3] & 0x0F) << 8) | s[at + 4]);
            }
        } else if (state.audio_pid && pid == *state.audio_pid) {
            // The payload unit start flag ends the PES collected so far, before this packet's
            // payload begins a new one.
            if (packet[1] & 0x40)
                end_pes(state, out.bytes);
            take_pes_payload(state, payload, out.bytes);
        }
    }
    // Reports the stream type known so far, which may come from an earlier segment's state.
    out.stream_type = state.stream_type;
    return out;
}

}  // namespace korvane
