#pragma once

// The seam between the program and the playback engine. The engine, with
// the codec, network and audio libraries it links, is a module of its own
// (korvane-engine.so, korvane-engine.dll on Windows) beside the program, so
// that the program starts without loading them; start-up opens it on a
// thread of its own once the window's first frame is out. The module exports
// two functions: its interface version, then the entry.

#include <cstdint>

namespace korvane {

class PlaybackControl;

// The version of what the program and the module share: the entry's type,
// PlaybackControl's table of functions and the PlaybackStatus it returns. It
// grows whenever one of them changes, so that a module of another build (a
// stale DLL beside a newer program) is refused instead of called through a
// table it does not have.
inline constexpr std::int32_t kEngineInterface = 1;
using EngineInterface = std::int32_t (*)();
inline constexpr const char* kEngineInterfaceName = "korvane_engine_interface";

// The entry: starts the engine (the audio output, then the worker) and hands
// over the playback control that owns it. Releasing the control shuts the
// engine down. Never null; when the audio output cannot be opened, the
// control is the engine's no-audio form.
using EngineEntry = PlaybackControl* (*)();
inline constexpr const char* kEngineEntryName = "korvane_engine_start";

}  // namespace korvane
