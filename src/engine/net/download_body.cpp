/*
 * Reads a ByteReader to its end into memory, looping over a scratch buffer until a read returns 0.
 * download_body keeps what arrived before a later error and stops just past its cap, while
 * read_body_text fails on either.
 */
#include "engine/net/download_body.h"

#include <algorithm>

namespace korvane {

Result<std::vector<std::uint8_t>> download_body(ByteReader& reader, const DownloadLimits& limits)
{
    std::vector<std::uint8_t> body;
    body.reserve(limits.reserve);
    // A chunk of 0 becomes 1, so that each read can return bytes.
    std::vector<std::uint8_t> scratch(std::max<std::size_t>(limits.chunk, 1));
    while (true) {
        auto got = reader.read(scratch);
        if (!got) {
            if (body.empty())
                return Failure{"分片下载失败：" + got.error()};
            break;
        }
        if (*got == 0)
            break;
        body.insert(body.end(), scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(*got));
        // Checked after appending, so with the defaults the body can reach 8388608 + 16384 bytes.
        if (body.size() > limits.cap)
            break;
    }
    return body;
}

Result<std::string> read_body_text(ByteReader& reader, std::size_t cap)
{
    std::string text;
    std::vector<std::uint8_t> scratch(16384);
    while (true) {
        auto got = reader.read(scratch);
        if (!got)
            return Failure{got.error()};
        if (*got == 0)
            return text;
        if (text.size() + *got > cap)
            return Failure{"body larger than " + std::to_string(cap) + " bytes"};
        text.append(reinterpret_cast<const char*>(scratch.data()), *got);
    }
}

}  // namespace korvane
