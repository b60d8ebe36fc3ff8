#pragma once

#include "base/result.h"

#include <functional>
#include <string>

namespace korvane {

// The codec libraries can be called: loaded, or linked with the program.
struct CodecLibrariesReady {};

// What the worker asks before a playback's first codec call; the engine's
// own is load_codec_libraries, tests give others.
using CodecLoader = std::function<Result<CodecLibrariesReady>()>;

// Loads the codec libraries the program was built against, once for the
// process; a failed load is tried again on the next call. Fails with
// "解码库无法加载：" + which library and the system loader's description.
Result<CodecLibrariesReady> load_codec_libraries();

// Loads one library by its file name and keeps it loaded; fails as above.
// Only where the libraries are loaded on first use.
Result<CodecLibrariesReady> open_codec_library(const std::string& file_name);

}  // namespace korvane
