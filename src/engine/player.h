#pragma once

#include "base/playback_status.h"
#include "engine/net/http_settings.h"
#include "engine/start_steps.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korvane {

struct SharedAudioState;
class AudioOutput;

// How start_audio sets up the engine; the defaults are the program's.
struct AudioOptions {
    HttpClientSettings http;
    // Told of every play request's steps to its first sound; none in the
    // program.
    std::shared_ptr<StartObserver> steps;
};

// The UI thread's handle on playback. The no-audio form (start_audio failed)
// holds nothing, and every operation on it does nothing. Shared by the
// handlers and timers on the UI thread; releasing the last copy shuts the
// engine down (ShutdownRequest, then the output stream is stopped, waiting
// for its thread; the worker is not waited for).
class PlayerHandle {
public:
    PlayerHandle();  // the no-audio form
    ~PlayerHandle();
    PlayerHandle(const PlayerHandle&);
    PlayerHandle& operator=(const PlayerHandle&);

    bool has_audio() const;

    struct Engine;  // sender, output stream and shared state

    explicit PlayerHandle(std::shared_ptr<Engine> engine);
    // The shared state; null for the no-audio form.
    SharedAudioState* shared() const;
    std::shared_ptr<SharedAudioState> shared_state() const;
    Engine* engine() const { return engine_.get(); }

private:
    std::shared_ptr<Engine> engine_;
};

// Creates the shared state, opens the default output device and starts its
// stream; only then starts the worker "korvane-audio". Failures are logged as
// "音频输出初始化失败: " + cause and give the no-audio form.
PlayerHandle start_audio();
PlayerHandle start_audio(const AudioOptions& options);

// Supersedes what plays: the failure text is cleared and the flags show
// tuning (in one step with the generation's increment, under status_lock),
// the ring is emptied, "播放请求 " + the URL (masked) is logged, and the
// worker is asked to play `url`. Once it returns, nothing of the superseded
// request reaches the ring or the status. Returns the request's generation (0
// without audio).
std::uint64_t request_play(const PlayerHandle& handle, const std::string& url);
// Supersedes what plays and clears both flags and the ring, as request_play
// does; the failure text stays but belongs to no request any more. Returns
// the request's generation (0 without audio).
std::uint64_t request_stop(const PlayerHandle& handle);
// What the current request does, from one snapshot of the generation, the two
// flags and the failure text (SharedAudioState::read_status): a failure text
// makes it failed only while it belongs to that request. Also notices an
// output device that has stopped on its own, and logs that once.
PlaybackStatus read_audio_status(const PlayerHandle& handle);

// Writes the output gain (clamped to 0..100) to the shared state.
void set_output_volume(const PlayerHandle& handle, int volume);

}  // namespace korvane
