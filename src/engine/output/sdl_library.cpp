// SDL2 is loaded on first use instead of with the program. It brings in some
// thirty-five further libraries (sound servers, X11, Wayland, the sound file
// codecs), and loading those with the program lengthens the time before main;
// the program opens its audio output on a thread of its own while the window
// loads, and that first call loads the library there. Every SDL function the
// engine calls is defined here with the signature its header declares and
// hands the call to the library's own, looked up once. When the library
// cannot be loaded, the audio subsystem fails to start and SDL_GetError
// gives the loader's text, so the program goes on without sound and says why.
#include "engine/shared_library.h"

#include <SDL.h>

namespace {

const korvane::LoadedLibrary& sdl_library()
{
    // Opened once; the static makes the first use thread-safe.
    static const korvane::LoadedLibrary library = korvane::load_library("libSDL2-2.0.so.0", "the audio library");
    return library;
}

// The library's own `name`, or null when the library (or the function) is
// not there.
template <typename Function>
Function* real(const char* name)
{
    return reinterpret_cast<Function*>(korvane::library_function(sdl_library(), name));
}

}  // namespace

// One forwarding definition: `params` is the parameter list as declared,
// `args` the names passed on, `missing` what the call returns without the
// library.
#define KORVANE_SDL_FORWARD(result, name, params, args, missing)                         \
    extern "C" result SDLCALL name params                                                \
    {                                                                                    \
        static result(SDLCALL* const function) params = real<result SDLCALL params>(#name); \
        if (function == nullptr)                                                         \
            return missing;                                                              \
        return function args;                                                            \
    }

// The same for a function without a result.
#define KORVANE_SDL_FORWARD_VOID(name, params, args)                                     \
    extern "C" void SDLCALL name params                                                  \
    {                                                                                    \
        static void(SDLCALL* const function) params = real<void SDLCALL params>(#name);  \
        if (function != nullptr)                                                         \
            function args;                                                               \
    }

KORVANE_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
KORVANE_SDL_FORWARD_VOID(SDL_SetMainReady, (void), ())
KORVANE_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
KORVANE_SDL_FORWARD_VOID(SDL_QuitSubSystem, (Uint32 flags), (flags))
KORVANE_SDL_FORWARD(const char*, SDL_GetError, (void), (), sdl_library().error.c_str())
KORVANE_SDL_FORWARD_VOID(SDL_ClearError, (void), ())
KORVANE_SDL_FORWARD(int, SDL_GetNumAudioDevices, (int iscapture), (iscapture), 0)
KORVANE_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                    (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                     int allowed_changes),
                    (device, iscapture, desired, obtained, allowed_changes), 0)
KORVANE_SDL_FORWARD(SDL_AudioStatus, SDL_GetAudioDeviceStatus, (SDL_AudioDeviceID device), (device),
                    SDL_AUDIO_STOPPED)
KORVANE_SDL_FORWARD_VOID(SDL_PauseAudioDevice, (SDL_AudioDeviceID device, int pause_on), (device, pause_on))
KORVANE_SDL_FORWARD_VOID(SDL_CloseAudioDevice, (SDL_AudioDeviceID device), (device))
