#pragma once

// The seam between the program and the playback engine. The engine, with
// the codec, network and audio libraries it links, is a module of its own
// (korvane-engine.so, korvane-engine.dll on Windows) beside the program, so
// that the program starts without loading them; start-up opens it on a
// thread of its own once the window's first frame is out. The module exports
// one function.

namespace korvane {

class PlaybackControl;

// The module's one export: starts the engine (the audio output, then the
// worker) and hands over the playback control that owns it. Releasing the
// control shuts the engine down. Never null; when the audio output cannot
// be opened, the control is the engine's no-audio form.
using EngineEntry = PlaybackControl* (*)();
inline constexpr const char* kEngineEntryName = "korvane_engine_start";

}  // namespace korvane
