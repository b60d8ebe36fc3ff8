// Stand-in until the HLS segment loop is built: a playlist ends its playback
// with an error, as any stream the player cannot play does. Delete this file
// when the real play_hls arrives.
#include "audio/hls_playback.h"

namespace korvane {

PlaybackResult play_hls(const HttpClient&, Playback&, HttpResponse, const std::string&)
{
    return PlaybackResult::failed("无法识别的流：HLS playlists are not supported yet");
}

}  // namespace korvane
