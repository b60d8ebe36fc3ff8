#pragma once

// Builds MPEG transport streams packet by packet for the demultiplexer tests.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace korvane::testing {

using Bytes = std::vector<std::uint8_t>;

struct StreamEntry {
    std::uint8_t type;
    std::uint16_t pid;
    Bytes descriptors;
};

class TsBuilder {
public:
    // One 188-byte packet; payloads shorter than 184 bytes are padded with an
    // adaptation field of stuffing bytes.
    TsBuilder& packet(std::uint16_t pid, bool unit_start, const Bytes& payload)
    {
        Bytes p{0x47, static_cast<std::uint8_t>((unit_start ? 0x40 : 0x00) | ((pid >> 8) & 0x1F)),
                static_cast<std::uint8_t>(pid & 0xFF), 0x10};
        if (payload.size() < 184) {
            p[3] |= 0x20;
            const std::size_t af = 183 - payload.size();
            p.push_back(static_cast<std::uint8_t>(af));
            if (af > 0) {
                p.push_back(0x00);
                p.insert(p.end(), af - 1, 0xFF);
            }
        }
        p.insert(p.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(payload.size(), 184)));
        bytes.insert(bytes.end(), p.begin(), p.end());
        return *this;
    }

    // A program association table whose programs map to the given PIDs.
    TsBuilder& pat(const std::vector<std::uint16_t>& program_pids)
    {
        Bytes body{0x00, 0x01, 0xC1, 0x00, 0x00};  // transport stream id, version, section numbers
        std::uint16_t number = 0;
        for (std::uint16_t pid : program_pids) {
            const std::uint16_t program = pid == 0x0010 ? 0 : ++number;
            body.push_back(static_cast<std::uint8_t>(program >> 8));
            body.push_back(static_cast<std::uint8_t>(program));
            body.push_back(static_cast<std::uint8_t>(0xE0 | (pid >> 8)));
            body.push_back(static_cast<std::uint8_t>(pid));
        }
        return packet(0, true, section(0x00, body));
    }

    // A program map table with the given streams.
    TsBuilder& pmt(std::uint16_t pid, const std::vector<StreamEntry>& streams, const Bytes& program_info = {})
    {
        Bytes body{0x00, 0x01, 0xC1, 0x00, 0x00, 0xE1, 0x00};  // program number, version, PCR PID
        body.push_back(static_cast<std::uint8_t>(0xF0 | (program_info.size() >> 8)));
        body.push_back(static_cast<std::uint8_t>(program_info.size()));
        body.insert(body.end(), program_info.begin(), program_info.end());
        for (const auto& s : streams) {
            body.push_back(s.type);
            body.push_back(static_cast<std::uint8_t>(0xE0 | (s.pid >> 8)));
            body.push_back(static_cast<std::uint8_t>(s.pid));
            body.push_back(static_cast<std::uint8_t>(0xF0 | (s.descriptors.size() >> 8)));
            body.push_back(static_cast<std::uint8_t>(s.descriptors.size()));
            body.insert(body.end(), s.descriptors.begin(), s.descriptors.end());
        }
        return packet(pid, true, section(0x02, body));
    }

    // One PES packet carrying `data`, split over as many TS packets as needed;
    // `extra_header` bytes of optional header fields follow the fixed nine.
    TsBuilder& pes(std::uint16_t pid, const Bytes& data, std::uint8_t extra_header = 0)
    {
        Bytes p{0x00, 0x00, 0x01, 0xC0, 0x00, 0x00, 0x80, 0x00, extra_header};
        p.insert(p.end(), extra_header, 0xAB);
        p.insert(p.end(), data.begin(), data.end());
        for (std::size_t at = 0; at < p.size(); at += 184) {
            const std::size_t end = std::min(p.size(), at + 184);
            packet(pid, at == 0, Bytes(p.begin() + static_cast<std::ptrdiff_t>(at), p.begin() + static_cast<std::ptrdiff_t>(end)));
        }
        return *this;
    }

    TsBuilder& raw(const Bytes& data)
    {
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }

    Bytes bytes;

private:
    static Bytes section(std::uint8_t table_id, const Bytes& body)
    {
        const std::size_t length = body.size() + 4;  // + CRC
        Bytes s{0x00, table_id, static_cast<std::uint8_t>(0xB0 | (length >> 8)), static_cast<std::uint8_t>(length)};
        s.insert(s.end(), body.begin(), body.end());
        s.insert(s.end(), {0xDE, 0xAD, 0xBE, 0xEF});
        return s;
    }
};

inline Bytes counting_bytes(std::size_t n, std::uint8_t start = 0)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(start + i);
    return b;
}

}  // namespace korvane::testing
