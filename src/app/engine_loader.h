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
// module, or a library it needs, cannot be loaded, the playback still takes
// requests and fails each with "解码库无法加载：" + the loader's account (which
// file, and why), as a station that cannot be played: the status poll shows
// it and the dead-station skip goes on.
std::shared_ptr<PlaybackControl> start_engine_playback(const std::string& module_path);

}  // namespace korvane
