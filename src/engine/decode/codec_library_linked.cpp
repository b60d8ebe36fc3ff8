// Where the codec libraries are linked with the program, they are there
// before the first play.
#include "engine/decode/codec_library.h"

namespace korvane {

Result<CodecLibrariesReady> load_codec_libraries()
{
    return CodecLibrariesReady{};
}

}  // namespace korvane
