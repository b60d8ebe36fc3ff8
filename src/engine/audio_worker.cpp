#include "engine/audio_worker.h"

#include "engine/hls/hls_playback.h"
#include "engine/hls/hls_playlist.h"
#include "engine/net/peek_reader.h"
#include "engine/decode/continuous_playback.h"
#include "engine/shared_audio_state.h"
#include "engine/decode/stream_hint.h"
#include "base/log.h"

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

extern "C" {
#include <libavutil/log.h>
}

namespace korvane {

PlaybackResult play_stream(const HttpClient& client, Playback& playback, const std::string& url)
{
    const bool playlist = url_names_playlist(url);
    auto got = http_get(client, url);
    if (!got)
        return Failure{got.error()};
    playback.reached(StartStep::ResponseHeader);
    HttpResponse response = std::move(*got);

    const std::string content_type = response_content_type(response.header("content-type"));
    if (playlist || content_type.find("mpegurl") != std::string::npos)
        return play_hls(client, playback, std::move(response), url);

    // A playlist is known by its first line too, whatever its address and
    // type say; the bytes looked at stay in the body for either path.
    auto body = std::make_unique<PeekReader>(std::move(response.body));
    const std::span<const std::uint8_t> head = body->peek(kPlaylistStartBytes);
    const bool playlist_text =
        starts_as_playlist(std::string_view(reinterpret_cast<const char*>(head.data()), head.size()));
    response.body = std::move(body);
    if (playlist_text)
        return play_hls(client, playback, std::move(response), url);

    return play_continuous(playback, std::move(response), content_type, url, client.settings().read_timeout);
}

PlaybackResult HttpStreamPlayer::play(Playback& playback, const std::string& url)
{
    // The codec library's own diagnostics would go to standard error; the
    // engine reports what matters through its own texts.
    av_log_set_level(AV_LOG_QUIET);
    // Every wait of a transfer ends at once when a newer request, a stop or
    // a shutdown has arrived, so a stuck server holds nothing up.
    client_.set_interrupt([&playback] { return !playback.keep_going(); });
    PlaybackResult result = play_stream(client_, playback, url);
    client_.set_interrupt({});
    if (!result && !playback.keep_going())
        return QuietEnd{};  // cut short for what came after it
    return result;
}

void run_audio_worker(AudioCommandChannel& commands, SharedAudioState& shared, StreamPlayer& player,
                      StartObserver* steps)
{
    while (auto command = commands.receive()) {
        if (std::holds_alternative<ShutdownRequest>(*command))
            return;
        const auto* play = std::get_if<PlayRequest>(&*command);
        if (play == nullptr)
            continue;  // a stop: the playback it meant has already ended
        if (shared.generation.load() != play->generation)
            continue;  // superseded while it waited: only the newest request is fetched

        Playback playback(shared, commands, play->generation, steps);
        playback.reached(StartStep::Taken);
        const PlaybackResult result = player.play(playback, play->url);
        // The sound still in the ring is heard before the end is told (and
        // the next station tried); a stop or a new request cuts it at once.
        playback.play_out();
        std::optional<std::string> failure;
        if (!result.ok())
            failure = result.error();
        // Published only while the request is current, in one step with
        // that check; logged afterwards, outside the lock: a request made
        // while the line is written already owns the status.
        if (!shared.publish_end(play->generation, failure))
            continue;  // superseded: the result belongs to no one
        log_line(failure ? "播放失败: " + *failure : std::string("播放结束"));
    }
}

void audio_worker_main(std::shared_ptr<AudioCommandChannel> commands,
                       std::shared_ptr<SharedAudioState> shared, HttpClientSettings settings,
                       std::shared_ptr<StartObserver> steps)
{
    {
        HttpStreamPlayer player(std::move(settings));
        // A request, a stop or the shutdown reaches a transfer that waits
        // for a silent server at once, not at its next look.
        commands->set_notifier(player.waker());
        run_audio_worker(*commands, *shared, player, steps.get());
        commands->set_notifier({});
    }
    // Later sends are dropped.
    commands->close();
}

}  // namespace korvane
