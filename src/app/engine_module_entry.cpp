// The engine module's exports (see engine_module.h).
#include "app/engine_module.h"

#include "app/engine_playback.h"
#include "engine/player.h"

#include <type_traits>

#if defined(_WIN32)
#define KORVANE_ENGINE_EXPORT __declspec(dllexport)
#else
#define KORVANE_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" KORVANE_ENGINE_EXPORT std::int32_t korvane_engine_interface()
{
    return korvane::kEngineInterface;
}

extern "C" KORVANE_ENGINE_EXPORT korvane::PlaybackControl* korvane_engine_start()
{
    return korvane::engine_playback(korvane::start_audio()).release();
}

// The exports' types are the ones the program calls them through.
static_assert(std::is_same_v<decltype(&korvane_engine_interface), korvane::EngineInterface>);
static_assert(std::is_same_v<decltype(&korvane_engine_start), korvane::EngineEntry>);
