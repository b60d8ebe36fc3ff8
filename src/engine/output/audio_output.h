#pragma once

#include "base/result.h"

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

struct SharedAudioState;

// The three device sample types the output callbacks serve.
enum class OutputSampleType { F32, I16, U16 };

// The callback for a device sample type; none for the types not served.
std::optional<OutputSampleType> output_sample_type(SDL_AudioFormat format);

// The name of a device sample type in the output library's spelling
// ("F32", "I16", "U16", "I8", "U8", "I32", ...; "BE" marks a byte order
// foreign to this machine).
std::string sample_type_name(SDL_AudioFormat format);

// What a data callback holds: the shared state, the device's channel count
// and, for the 16-bit types, a scratch buffer sized for one device buffer.
struct OutputCallbackContext {
    std::shared_ptr<SharedAudioState> shared;  // immutable after start-up
    std::size_t channels = 1;                  // immutable after start-up
    std::vector<float> scratch;                // output thread only
    // The data callback of the device's sample type, chosen before the
    // device starts.
    SDL_AudioCallback callback = nullptr;  // immutable after start-up
    // Set once the device has been found stopped: from then on the callback
    // writes silence and leaves the ring alone.
    std::atomic<bool> ended{false};  // atomic
};

// The three data callbacks, with SDL's callback signature.
void output_callback_f32(void* context, Uint8* stream, int len);
void output_callback_i16(void* context, Uint8* stream, int len);
void output_callback_u16(void* context, Uint8* stream, int len);

// Logs the output error line: "音频输出错误: " + description.
void report_stream_error(const std::string& description);

// The output stream on the default device, playing from start-up to
// shutdown. Releasing it stops the device and waits for its thread.
class AudioOutput {
public:
    // Opens the default device in its own format (any change allowed), stores
    // its rate into `output_rate` and starts it. The failure texts are
    // "没有可用的音频输出设备", "不支持的音频格式 " + type, or SDL's message.
    static Result<std::unique_ptr<AudioOutput>> open(std::shared_ptr<SharedAudioState> shared);

    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // UI thread: when the device has stopped on its own (removed, failed),
    // ends the output for good and logs the error line, once, with SDL's
    // description of the error where it gives one (SDL keeps it per thread;
    // a device that is removed or fails often leaves none, and then the line
    // says so in our words). Returns whether the output is still playing.
    bool check_device();

private:
    AudioOutput() = default;

    SDL_AudioDeviceID device_ = 0;                    // immutable after open
    std::unique_ptr<OutputCallbackContext> context_;  // freed after the device is closed
    bool error_reported_ = false;                     // UI thread only
};

}  // namespace korvane
