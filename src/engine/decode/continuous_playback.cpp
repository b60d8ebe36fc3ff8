/*
 * Hands a body that is not a playlist to the decoder under a sound watch, and maps how decoding
 * ended to the playback's result.
 */
#include "engine/decode/continuous_playback.h"

#include "engine/decode/media_decoder.h"
#include "engine/decode/media_source.h"
#include "engine/decode/stream_hint.h"

namespace korvane {

PlaybackResult play_continuous(Playback& playback, HttpResponse response, const std::string& content_type,
                               const std::string& url, std::chrono::milliseconds read_limit)
{
    const std::string hint = codec_hint(content_type, url);
    HttpStreamSource source(std::move(response.body));
    // A live stream that stops sounding fails like one that stops sending.
    SoundWatch watch;
    watch.within = read_limit;
    auto end = decode_media(source, hint, playback, watch);
    if (!end)
        return Failure{end.error()};
    // Running out of input counts as a failure; Stopped, when the sink said not to go on, ends
    // quietly.
    if (*end == MediaEnd::EndOfInput)
        return Failure{"流已结束"};
    return QuietEnd{};
}

}  // namespace korvane
