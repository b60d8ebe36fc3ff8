// Playlist text and base URL from the fuzzer: bytes up to the first NUL are
// the base URL (a fixed one when there is no NUL), the rest the playlist.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/hls/hls_playlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view base = "http://cdn.example.cn/live/index.m3u8?token=abc";
    if (const std::size_t nul = input.find('\0'); nul != std::string_view::npos) {
        base = input.substr(0, nul);
        input.remove_prefix(nul + 1);
    }
    const korvane::PlaylistInfo info = korvane::parse_playlist(input, base);
    for (const auto& segment : info.segments)
        (void)korvane::resolve_url(segment.url, input.substr(0, 64));
    (void)korvane::shortest_float_text(info.target_duration);
    return 0;
}
