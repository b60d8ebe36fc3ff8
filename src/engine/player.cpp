/*
 * Starts the audio engine and turns UI-thread calls into changes of the shared state and commands
 * for the worker. start_audio opens the output on a fresh shared state before it launches a
 * detached worker thread, which gets its own copies of the command channel, shared state, HTTP
 * settings and observer. The Engine that bundles these sits in a shared_ptr held by every
 * PlayerHandle copy, so releasing the last copy runs the shutdown sequence. Each request function
 * changes the shared state first, which advances the generation, and only then sends its command;
 * with no engine each returns 0 or does nothing.
 */
#include "engine/player.h"

#include "engine/audio_command.h"
#include "engine/output/audio_output.h"
#include "engine/audio_worker.h"
#include "engine/shared_audio_state.h"
#include "base/log.h"
#include "base/mask_url.h"

#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <cstring>
#include <string>
#else
#include <pthread.h>
#endif

#include <algorithm>
#include <system_error>
#include <thread>

namespace korvane {

// The sender, the output stream and the shared state; destroying it is
// shutdown_audio.
struct PlayerHandle::Engine {
    std::shared_ptr<AudioCommandChannel> commands;
    std::unique_ptr<AudioOutput> output_stream;
    std::shared_ptr<SharedAudioState> shared;
    std::shared_ptr<StartObserver> steps;  // may be null

    // The ShutdownRequest goes first so the worker can end; the resets below only drop this side's
    // references, since the worker holds shared_ptr copies captured when it was started.
    ~Engine()
    {
        // shutdown_audio, in this order. The send fails harmlessly when the
        // worker has already gone.
        commands->send(ShutdownRequest{});
        shared.reset();
        commands->close();
        commands.reset();
        // Stops the device and waits for its thread.
        output_stream.reset();
    }
};

PlayerHandle::PlayerHandle() = default;
PlayerHandle::~PlayerHandle() = default;
PlayerHandle::PlayerHandle(const PlayerHandle&) = default;
PlayerHandle& PlayerHandle::operator=(const PlayerHandle&) = default;
PlayerHandle::PlayerHandle(std::shared_ptr<Engine> engine) : engine_(std::move(engine)) {}

bool PlayerHandle::has_audio() const
{
    return engine_ != nullptr;
}

SharedAudioState* PlayerHandle::shared() const
{
    // The raw pointer stays valid only while this handle or another copy keeps the engine alive.
    return engine_ ? engine_->shared.get() : nullptr;
}

std::shared_ptr<SharedAudioState> PlayerHandle::shared_state() const
{
    return engine_ ? engine_->shared : nullptr;
}

namespace {

void name_this_thread(const char* name)
{
#if defined(__linux__)
    pthread_setname_np(pthread_self(), name);
#elif defined(__APPLE__)
    pthread_setname_np(name);
#elif defined(_WIN32)
    // The name debuggers and crash reports show (ASCII names only); the call
    // is in kernel32 since Windows 10 1607 and not in MinGW's headers.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const auto set = reinterpret_cast<SetDescription>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    // Null when kernel32 lacks the export; the thread then simply keeps no name.
    if (set) {
        const std::wstring wide(name, name + std::strlen(name));
        set(GetCurrentThread(), wide.c_str());
    }
#endif
}

Result<std::shared_ptr<PlayerHandle::Engine>> start_engine(const AudioOptions& options)
{
    auto shared = std::make_shared<SharedAudioState>();

    // The output is opened before any thread exists, so a device failure returns with nothing to
    // shut down.
    auto output = AudioOutput::open(shared);
    if (!output)
        return Failure{output.error()};

    auto commands = std::make_shared<AudioCommandChannel>();
    try {
        // The captured shared_ptr copies keep the channel and state alive independently of the
        // handles; after detach nothing ever joins this thread.
        std::thread worker([commands, shared, settings = options.http, steps = options.steps]() mutable {
            name_this_thread(kAudioWorkerName);
            audio_worker_main(std::move(commands), std::move(shared), std::move(settings), std::move(steps));
        });
        worker.detach();
    } catch (const std::system_error& e) {
        return Failure{e.what()};
    }

    auto engine = std::make_shared<PlayerHandle::Engine>();
    engine->commands = std::move(commands);
    engine->output_stream = std::move(*output);
    engine->shared = std::move(shared);
    // Kept here as well so request_play can tell Requested on the calling thread.
    engine->steps = options.steps;
    return engine;
}

}  // namespace

PlayerHandle start_audio()
{
    return start_audio(AudioOptions{});
}

PlayerHandle start_audio(const AudioOptions& options)
{
    auto engine = start_engine(options);
    if (!engine) {
        log_line("音频输出初始化失败: " + engine.error());
        return PlayerHandle();
    }
    return PlayerHandle(std::move(*engine));
}

std::uint64_t request_play(const PlayerHandle& handle, const std::string& url)
{
    SharedAudioState* shared = handle.shared();
    if (shared == nullptr)
        return 0;
    // The generation advances and the ring empties before the command is sent, so the running
    // playback sees itself superseded even before the worker reads the PlayRequest. If generation
    // 4 is playing, this returns 5.
    const std::uint64_t generation = shared->begin_play();
    if (handle.engine()->steps)
        handle.engine()->steps->reached(generation, StartStep::Requested);
    log_line("播放请求 " + mask_url(url));
    handle.engine()->commands->send(PlayRequest{url, generation});
    return generation;
}

std::uint64_t request_stop(const PlayerHandle& handle)
{
    SharedAudioState* shared = handle.shared();
    if (shared == nullptr)
        return 0;
    // Same order as request_play: the state changes first, then the StopRequest is sent.
    const std::uint64_t generation = shared->begin_stop();
    handle.engine()->commands->send(StopRequest{});
    return generation;
}

PlaybackStatus read_audio_status(const PlayerHandle& handle)
{
    SharedAudioState* shared = handle.shared();
    if (shared == nullptr)
        return PlaybackStatus{};
    // Runs on every status poll, so a device that stopped on its own is noticed by polling.
    handle.engine()->output_stream->check_device();
    return shared->read_status();
}

void set_output_volume(const PlayerHandle& handle, int volume)
{
    SharedAudioState* shared = handle.shared();
    if (shared == nullptr)
        return;
    // A volume of 150 stores 100; -5 stores 0.
    shared->volume.store(static_cast<std::uint32_t>(std::clamp(volume, 0, 100)));
}

}  // namespace korvane
