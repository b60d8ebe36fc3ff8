#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The URL names an HLS playlist: its lower-cased form contains ".m3u8".
bool url_names_playlist(std::string_view url);

// The response's content type: the header up to its first ";" (not trimmed),
// "text/plain" without the header, lower-cased.
std::string response_content_type(const std::optional<std::string>& header);

// The extension-like hint the probe is given for a continuous stream: "mp3",
// "aac" or "ogg" by content type, else the URL's text after its last "." up
// to its first "?" ("ts" counting as "aac").
std::string codec_hint(std::string_view content_type, std::string_view url);

}  // namespace korvane
