#pragma once

#include "core/playback_control.h"

#include <memory>
#include <string>

namespace korvane {

// The engine module's path: beside the running program.
std::string engine_module_path();

// Opens the engine module at `module_path` and starts the engine through it
// (the audio output, then the worker; "音频输出初始化失败: …" is logged when
// the output cannot be opened). Safe to call off the UI thread. When the
// engine cannot be made (the module, or a library it needs, cannot be
// loaded; the module is of another interface version; its entry gives
// nothing or throws), "音频输出初始化失败: " + the loader's account (which
// file, and why) is logged, and the playback is the no-audio form: every
// operation does nothing, as without an output device. Never null.
std::shared_ptr<PlaybackControl> start_engine_playback(const std::string& module_path);

}  // namespace korvane
