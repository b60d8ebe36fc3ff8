// The codec libraries are loaded on first use instead of with the program.
// They bring in a hundred further libraries (every codec FFmpeg is built
// with), and loading those with the program more than doubles the time to
// the first frame of the window; the player needs them only once a station
// plays. Every FFmpeg function the engine calls is defined here with the
// signature its header declares (the compiler rejects any difference) and
// hands the call to the library's own, looked up once. The worker calls
// load_codec_libraries before a playback's first codec call, so that a
// missing library fails that playback with its text; a codec call made
// without it still loads the library, and a library that cannot be loaded
// there ends the program.
#include "engine/decode/codec_library.h"

#include "base/panic.h"

#include "engine/shared_library.h"

#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

#include <cstdlib>
#include <mutex>
#include <string>

namespace {

enum class CodecLibrary { Util, Codec, Format };

#define KORVANE_SONAME(name, major) "lib" name ".so." AV_STRINGIFY(major)

constexpr const char* kUtilName = KORVANE_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kCodecName = KORVANE_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kFormatName = KORVANE_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR);

// The handle of a loaded library, or the text that says why it cannot be
// loaded.
korvane::Result<void*> try_open(const char* file_name)
{
    const korvane::LoadedLibrary library = korvane::load_library(file_name, "the codec library");
    if (library.handle == nullptr)
        return korvane::Failure{"解码库无法加载：" + library.error};
    return library.handle;
}

void* open_library(const char* file_name)
{
    auto handle = try_open(file_name);
    if (!handle)
        korvane::fatal_error(handle.error());
    return *handle;
}

void* library(CodecLibrary which)
{
    // Each is opened once; the statics make the first use thread-safe.
    switch (which) {
    case CodecLibrary::Util: {
        static void* const handle = open_library(kUtilName);
        return handle;
    }
    case CodecLibrary::Codec: {
        static void* const handle = open_library(kCodecName);
        return handle;
    }
    case CodecLibrary::Format: {
        static void* const handle = open_library(kFormatName);
        return handle;
    }
    }
    std::abort();
}

void* symbol(CodecLibrary which, const char* name)
{
    void* address = dlsym(library(which), name);
    if (address == nullptr) {
        korvane::fatal_error(std::string("the codec library lacks ") + name);
    }
    return address;
}

}  // namespace

namespace korvane {

Result<CodecLibrariesReady> open_codec_library(const std::string& file_name)
{
    auto handle = try_open(file_name.c_str());
    if (!handle)
        return Failure{handle.error()};
    return CodecLibrariesReady{};
}

Result<CodecLibrariesReady> load_codec_libraries()
{
    static std::mutex lock;
    static bool loaded = false;  // lock
    std::lock_guard guard(lock);
    if (loaded)
        return CodecLibrariesReady{};
    // Dependencies first: the format library needs the other two.
    for (const char* name : {kUtilName, kCodecName, kFormatName}) {
        auto opened = open_codec_library(name);
        if (!opened)
            return opened;
    }
    loaded = true;
    return CodecLibrariesReady{};
}

}  // namespace korvane

// One forwarding definition: `params` is the parameter list as declared,
// `args` the names passed on.
#define KORVANE_FORWARD(which, result, name, params, args)                              \
    extern "C" result name params                                                       \
    {                                                                                   \
        using Real = result(*) params;                                                  \
        static const Real real = reinterpret_cast<Real>(symbol(CodecLibrary::which, #name)); \
        return real args;                                                               \
    }

KORVANE_FORWARD(Util, int, av_channel_layout_from_mask, (AVChannelLayout * layout, uint64_t mask), (layout, mask))
KORVANE_FORWARD(Util, AVFrame*, av_frame_alloc, (void), ())
KORVANE_FORWARD(Util, void, av_frame_free, (AVFrame * *frame), (frame))
KORVANE_FORWARD(Util, void, av_frame_unref, (AVFrame * frame), (frame))
KORVANE_FORWARD(Util, void, av_free, (void* ptr), (ptr))
KORVANE_FORWARD(Util, void, av_freep, (void* ptr), (ptr))
KORVANE_FORWARD(Util, enum AVSampleFormat, av_get_packed_sample_fmt, (enum AVSampleFormat format), (format))
KORVANE_FORWARD(Util, void, av_log_set_level, (int level), (level))
KORVANE_FORWARD(Util, void*, av_malloc, (size_t size), (size))
KORVANE_FORWARD(Util, void*, av_mallocz, (size_t size), (size))
KORVANE_FORWARD(Util, int, av_match_list, (const char* name, const char* list, char separator),
                (name, list, separator))
KORVANE_FORWARD(Util, int, av_sample_fmt_is_planar, (enum AVSampleFormat format), (format))
KORVANE_FORWARD(Util, char*, av_strdup, (const char* s), (s))
KORVANE_FORWARD(Util, int, av_strerror, (int error, char* buffer, size_t size), (error, buffer, size))

KORVANE_FORWARD(Codec, int, av_new_packet, (AVPacket * packet, int size), (packet, size))
KORVANE_FORWARD(Codec, AVPacket*, av_packet_alloc, (void), ())
KORVANE_FORWARD(Codec, void, av_packet_free, (AVPacket * *packet), (packet))
KORVANE_FORWARD(Codec, void, av_packet_unref, (AVPacket * packet), (packet))
KORVANE_FORWARD(Codec, void, av_parser_close, (AVCodecParserContext * parser), (parser))
KORVANE_FORWARD(Codec, AVCodecParserContext*, av_parser_init, (int codec_id), (codec_id))
KORVANE_FORWARD(Codec, int, av_parser_parse2,
                (AVCodecParserContext * parser, AVCodecContext* context, uint8_t** out, int* out_size,
                 const uint8_t* in, int in_size, int64_t pts, int64_t dts, int64_t pos),
                (parser, context, out, out_size, in, in_size, pts, dts, pos))
KORVANE_FORWARD(Codec, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
KORVANE_FORWARD(Codec, const AVCodec*, avcodec_find_decoder, (enum AVCodecID id), (id))
KORVANE_FORWARD(Codec, void, avcodec_free_context, (AVCodecContext * *context), (context))
KORVANE_FORWARD(Codec, int, avcodec_open2, (AVCodecContext * context, const AVCodec* codec, AVDictionary** options),
                (context, codec, options))
KORVANE_FORWARD(Codec, int, avcodec_parameters_to_context,
                (AVCodecContext * context, const AVCodecParameters* parameters), (context, parameters))
KORVANE_FORWARD(Codec, int, avcodec_receive_frame, (AVCodecContext * context, AVFrame* frame), (context, frame))
KORVANE_FORWARD(Codec, int, avcodec_send_packet, (AVCodecContext * context, const AVPacket* packet),
                (context, packet))

KORVANE_FORWARD(Format, const AVInputFormat*, av_find_input_format, (const char* short_name), (short_name))
KORVANE_FORWARD(Format, const AVInputFormat*, av_probe_input_format2,
                (const AVProbeData* probe, int is_opened, int* score_max), (probe, is_opened, score_max))
KORVANE_FORWARD(Format, int, av_probe_input_buffer2,
                (AVIOContext * io, const AVInputFormat** format, const char* url, void* log_context,
                 unsigned int offset, unsigned int max_probe_size),
                (io, format, url, log_context, offset, max_probe_size))
KORVANE_FORWARD(Format, int, av_read_frame, (AVFormatContext * context, AVPacket* packet), (context, packet))
KORVANE_FORWARD(Format, AVFormatContext*, avformat_alloc_context, (void), ())
KORVANE_FORWARD(Format, void, avformat_close_input, (AVFormatContext * *context), (context))
KORVANE_FORWARD(Format, int, avformat_open_input,
                (AVFormatContext * *context, const char* url, const AVInputFormat* format, AVDictionary** options),
                (context, url, format, options))
KORVANE_FORWARD(Format, AVIOContext*, avio_alloc_context,
                (unsigned char* buffer, int buffer_size, int write_flag, void* opaque,
                 int (*read_packet)(void* opaque, uint8_t* buf, int buf_size),
                 int (*write_packet)(void* opaque, uint8_t* buf, int buf_size),
                 int64_t (*seek)(void* opaque, int64_t offset, int whence)),
                (buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek))
KORVANE_FORWARD(Format, void, avio_context_free, (AVIOContext * *context), (context))
