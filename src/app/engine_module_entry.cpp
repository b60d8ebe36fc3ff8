// The engine module's export (see engine_module.h).
#include "app/engine_module.h"

#include "app/engine_playback.h"
#include "engine/player.h"

#if defined(_WIN32)
#define KORVANE_ENGINE_EXPORT __declspec(dllexport)
#else
#define KORVANE_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" KORVANE_ENGINE_EXPORT korvane::PlaybackControl* korvane_engine_start()
{
    return korvane::engine_playback(korvane::start_audio()).release();
}

// The entry's type is the one the program calls it through.
static_assert(std::is_same_v<decltype(&korvane_engine_start), korvane::EngineEntry>);
