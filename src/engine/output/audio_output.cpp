#include "engine/output/audio_output.h"

#include "engine/output/output_fill.h"
#include "engine/output/resampler.h"
#include "engine/shared_audio_state.h"
#include "base/log.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <span>

namespace korvane {
namespace {

constexpr const char* kNoDeviceText = "没有可用的音频输出设备";
constexpr const char* kUnsupportedTypeText = "不支持的音频格式 ";
constexpr const char* kDeviceStoppedText = "the audio device stopped (removed or failed)";

// Asked for first; with any change allowed the device answers with its own.
constexpr int kPreferredRate = 48000;
constexpr Uint8 kPreferredChannels = 2;

OutputCallbackContext& context_of(void* context)
{
    return *static_cast<OutputCallbackContext*>(context);
}

template <typename Sample, typename Convert>
void fill_16bit(OutputCallbackContext& ctx, Uint8* stream, int len, Sample silence, Convert convert)
{
    const std::size_t count = static_cast<std::size_t>(len) / sizeof(Sample);
    Sample* out = reinterpret_cast<Sample*>(stream);
    if (ctx.ended.load()) {
        std::fill(out, out + count, silence);
        return;
    }
    // One chunk per call: the scratch buffer is sized for a device buffer.
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = std::min(count - done, ctx.scratch.size());
        if (n == 0) {
            std::fill(out + done, out + count, silence);
            return;
        }
        std::span<float> scratch(ctx.scratch.data(), n);
        std::fill(scratch.begin(), scratch.end(), 0.0F);
        fill_output(scratch, ctx.channels, *ctx.shared);
        for (std::size_t i = 0; i < n; ++i)
            out[done + i] = convert(scratch[i]);
        done += n;
    }
}

// What SDL is given: the device starts paused, so the callback of its sample
// type is chosen before the first call.
void output_callback(void* context, Uint8* stream, int len)
{
    context_of(context).callback(context, stream, len);
}

}  // namespace

std::optional<OutputSampleType> output_sample_type(SDL_AudioFormat format)
{
    switch (format) {
    case AUDIO_F32SYS:
        return OutputSampleType::F32;
    case AUDIO_S16SYS:
        return OutputSampleType::I16;
    case AUDIO_U16SYS:
        return OutputSampleType::U16;
    default:
        return std::nullopt;
    }
}

std::string sample_type_name(SDL_AudioFormat format)
{
    std::string name = SDL_AUDIO_ISFLOAT(format) ? "F" : (SDL_AUDIO_ISSIGNED(format) ? "I" : "U");
    name += std::to_string(SDL_AUDIO_BITSIZE(format));
    const bool big = SDL_AUDIO_ISBIGENDIAN(format) != 0;
    const bool native_big = SDL_BYTEORDER == SDL_BIG_ENDIAN;
    if (SDL_AUDIO_BITSIZE(format) > 8 && big != native_big)
        name += big ? "BE" : "LE";
    return name;
}

void output_callback_f32(void* context, Uint8* stream, int len)
{
    OutputCallbackContext& ctx = context_of(context);
    std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / sizeof(float));
    if (ctx.ended.load()) {
        std::fill(out.begin(), out.end(), 0.0F);
        return;
    }
    fill_output(out, ctx.channels, *ctx.shared);
}

void output_callback_i16(void* context, Uint8* stream, int len)
{
    fill_16bit<std::int16_t>(context_of(context), stream, len, 0, sample_to_i16);
}

void output_callback_u16(void* context, Uint8* stream, int len)
{
    fill_16bit<std::uint16_t>(context_of(context), stream, len, 32768, sample_to_u16);
}

void report_stream_error(const std::string& description)
{
    log_line("音频输出错误: " + description);
}

Result<std::unique_ptr<AudioOutput>> AudioOutput::open(std::shared_ptr<SharedAudioState> shared)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetMainReady();
    // No audio back end at all: there is no default device to take.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Failure{kNoDeviceText};
    if (SDL_GetNumAudioDevices(0) == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Failure{kNoDeviceText};
    }

    auto context = std::make_unique<OutputCallbackContext>();
    SDL_AudioSpec want{};
    want.freq = kPreferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = kPreferredChannels;
    want.samples = 0;  // SDL's default buffer size for the rate
    want.callback = output_callback;
    want.userdata = context.get();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device == 0) {
        std::string text = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Failure{std::move(text)};
    }

    shared->output_rate.exchange(static_cast<std::uint32_t>(have.freq));
    {
        // Room for all the ring may hold at this rate, taken once rather
        // than doubled up to it while the first station plays.
        std::lock_guard lock(shared->ring_lock);
        shared->ring.reserve(ring_limit(static_cast<std::uint32_t>(have.freq)));
    }

    const auto type = output_sample_type(have.format);
    if (!type) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Failure{kUnsupportedTypeText + sample_type_name(have.format)};
    }
    switch (*type) {
    case OutputSampleType::F32:
        context->callback = output_callback_f32;
        break;
    case OutputSampleType::I16:
        context->callback = output_callback_i16;
        context->scratch.resize(have.size / sizeof(std::int16_t));
        break;
    case OutputSampleType::U16:
        context->callback = output_callback_u16;
        context->scratch.resize(have.size / sizeof(std::uint16_t));
        break;
    }
    context->shared = std::move(shared);
    context->channels = std::max<std::size_t>(have.channels, 1);

    std::unique_ptr<AudioOutput> output(new AudioOutput());
    output->device_ = device;
    output->context_ = std::move(context);
    SDL_PauseAudioDevice(device, 0);
    // What SDL reports from here on belongs to this stream (check_device).
    SDL_ClearError();
    return output;
}

AudioOutput::~AudioOutput()
{
    // Stops the device and waits until its thread has ended.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::check_device()
{
    if (error_reported_)
        return false;
    if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED)
        return true;
    context_->ended.store(true);
    error_reported_ = true;
    // SDL's description when it has one for this thread, else ours.
    const std::string why = SDL_GetError();
    report_stream_error(why.empty() ? std::string(kDeviceStoppedText) : why);
    return false;
}

}  // namespace korvane
