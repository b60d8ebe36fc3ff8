#pragma once

#include "engine/net/http_client.h"
#include "engine/playback.h"

#include <chrono>
#include <string>

namespace korvane {

// Plays a continuous stream (MP3, AAC, MP4, Ogg): probes the response body
// with the codec hint its content type or URL gives and decodes it until the
// request is superseded, a command waits, the stream ends ("流已结束") or
// fails. A stream that brings no sound for `read_limit` (or for 2 MiB)
// fails too. Returns like play_stream: quiet, or the error text.
PlaybackResult play_continuous(Playback& playback, HttpResponse response, const std::string& content_type,
                               const std::string& url, std::chrono::milliseconds read_limit);

}  // namespace korvane
