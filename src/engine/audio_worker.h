#pragma once

#include "engine/audio_command.h"
#include "engine/net/http_client.h"
#include "engine/net/http_settings.h"
#include "engine/playback.h"

#include <memory>
#include <string>

namespace korvane {

struct SharedAudioState;

// Name of the worker thread.
inline constexpr const char* kAudioWorkerName = "korvane-audio";

// What the worker runs for each PlayRequest. The real one fetches over HTTP
// (HttpStreamPlayer); tests give fakes.
class StreamPlayer {
public:
    virtual ~StreamPlayer() = default;
    virtual PlaybackResult play(Playback& playback, const std::string& url) = 0;
};

// Fetches `url`; an HLS playlist (by URL, content type or first line) goes
// to play_hls, anything else is probed and decoded as a continuous stream
// until the request is superseded, a command waits, the stream ends
// ("流已结束") or fails. Never touches `status`.
PlaybackResult play_stream(const HttpClient& client, Playback& playback, const std::string& url);

// play_stream over one HTTP client built from `settings`. Its transfers end
// as soon as the playback should stop, and a failure that comes of that is a
// quiet end.
class HttpStreamPlayer final : public StreamPlayer {
public:
    explicit HttpStreamPlayer(HttpClientSettings settings) : client_(std::move(settings)) {}
    PlaybackResult play(Playback& playback, const std::string& url) override;
    // Ends the wait of a transfer at once, so that it looks at the playback
    // (HttpClient::waker); for the command channel's notifier.
    std::function<void()> waker() const { return client_.waker(); }

private:
    HttpClient client_;
};

// The worker's loop: takes commands until ShutdownRequest or a closed
// channel, skips a PlayRequest that a newer request or a stop superseded while
// it waited (no fetch, no report), plays each other one and reports its end
// or failure only while its generation is still current (the flags cleared and
// the text put into `status` in one step with that check, then "播放结束" or
// "播放失败: " + text logged); otherwise the result is dropped unlogged. The report waits until
// the output has played the sound the stream left in the ring (Playback::
// play_out), so the request stays on air until then; a stop, a new request
// or any other command ends that wait at once. `steps`, when given, is told
// of each playback's steps.
void run_audio_worker(AudioCommandChannel& commands, SharedAudioState& shared, StreamPlayer& player,
                      StartObserver* steps = nullptr);

// The body of the thread "korvane-audio": builds the HTTP client, makes every
// command sent (and the channel's close) wake its waiting transfer, runs the
// loop, then lets go of the channel, the shared state and the observer.
void audio_worker_main(std::shared_ptr<AudioCommandChannel> commands,
                       std::shared_ptr<SharedAudioState> shared, HttpClientSettings settings,
                       std::shared_ptr<StartObserver> steps = nullptr);

}  // namespace korvane
