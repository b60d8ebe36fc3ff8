#pragma once

#include "engine/net/http_client.h"
#include "engine/playback.h"

#include <string>

namespace korvane {

// Plays an HLS playlist. `first` is the response whose body is the playlist
// and `url` the requested URL. The playlist's URIs resolve against the URL
// that answered (after redirects); reloads ask `url` again. Returns like
// play_stream: quiet, or the error text.
PlaybackResult play_hls(const HttpClient& client, Playback& playback, HttpResponse first,
                        const std::string& url);

}  // namespace korvane
