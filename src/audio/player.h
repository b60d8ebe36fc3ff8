#pragma once

#include <memory>
#include <optional>
#include <string>

namespace korvane {

struct SharedAudioState;
class AudioOutput;

// What the status poll learns from playback.
struct AudioStatus {
    bool on_air = false;
    bool tuning = false;
    std::optional<std::string> status;  // the bare cause of the last failure
};

// The UI thread's handle on playback. The no-audio form (start_audio failed)
// holds nothing, and every operation on it does nothing. Shared by the
// handlers and timers on the UI thread; releasing the last copy shuts the
// engine down (ShutdownRequest, then the output stream is stopped).
class PlayerHandle {
public:
    PlayerHandle();  // the no-audio form
    ~PlayerHandle();
    PlayerHandle(const PlayerHandle&);
    PlayerHandle& operator=(const PlayerHandle&);

    bool has_audio() const;

    struct Engine;  // sender, output stream and shared state

    explicit PlayerHandle(std::shared_ptr<Engine> engine);
    SharedAudioState* shared() const;

private:
    std::shared_ptr<Engine> engine_;
};

// Creates the shared state, opens the default output device and starts its
// stream; only then starts the worker "korvane-audio". Failures are logged as
// "音频输出初始化失败: " + cause and give the no-audio form.
PlayerHandle start_audio();

void request_play(const PlayerHandle& handle, const std::string& url);
void request_stop(const PlayerHandle& handle);
AudioStatus read_audio_status(const PlayerHandle& handle);

// Writes the output gain (0..100) to the shared state.
void set_output_volume(const PlayerHandle& handle, int volume);

}  // namespace korvane
