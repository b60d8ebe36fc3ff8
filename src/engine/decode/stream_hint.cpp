/*
 * Derives playback hints from a stream's URL and Content-Type header: whether the URL names an HLS
 * playlist, the bare lower-cased media type, and a short codec name. codec_hint expects the
 * lower-cased type that response_content_type produces, because its substring tests are case
 * sensitive.
 */
#include "engine/decode/stream_hint.h"

#include "base/ascii.h"

namespace korvane {

bool url_names_playlist(std::string_view url)
{
    return ascii_lower(url).find(".m3u8") != std::string::npos;
}

std::string response_content_type(const std::optional<std::string>& header)
{
    if (!header)
        return "text/plain";
    std::string_view value = *header;
    if (const auto semi = value.find(';'); semi != std::string_view::npos)
        value = value.substr(0, semi);
    return ascii_lower(value);
}

std::string codec_hint(std::string_view content_type, std::string_view url)
{
    const auto has = [content_type](std::string_view part) {
        return content_type.find(part) != std::string_view::npos;
    };
    // The order matters. "audio/mpeg" matches here first and gives "mp3", while "audio/mp4" has no
    // "mpeg" in it and gives "aac" below.
    if (has("mpeg"))
        return "mp3";
    if (has("aac") || has("mp4"))
        return "aac";
    if (has("ogg"))
        return "ogg";
    std::string_view tail = url;
    if (const auto dot = url.rfind('.'); dot != std::string_view::npos)
        tail = url.substr(dot + 1);
    if (const auto q = tail.find('?'); q != std::string_view::npos)
        tail = tail.substr(0, q);
    // A "ts" extension names transport-stream segments, which are given the AAC hint.
    if (tail == "ts")
        return "aac";
    return std::string(tail);
}

}  // namespace korvane
