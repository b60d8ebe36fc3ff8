// Returns from main at once, linked against the libraries korvane_play links
// (FLOOR_FFMPEG, FLOOR_IO), against others the build names, or against none:
// the time from process start to its end is what loading those libraries
// costs (bench/first_sound_bench.py). Each library of korvane_play's is called
// once so that the linker keeps it.
#ifdef FLOOR_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}
#endif
#ifdef FLOOR_IO
#include <SDL.h>
#include <curl/curl.h>
#endif

int main()
{
    unsigned sum = 0;
#ifdef FLOOR_FFMPEG
    sum += avformat_version() + avcodec_version() + avutil_version();
#endif
#ifdef FLOOR_IO
    SDL_version version;
    SDL_GetVersion(&version);
    sum += version.major + (curl_version() != nullptr ? 1U : 0U);
#endif
    return sum == 1 ? 1 : 0;
}
