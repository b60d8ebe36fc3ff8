/*
 * Builds audio frames by hand so tests can feed a decoder's consumers known samples without
 * decoding anything. make_frame allocates a frame, sets its format, sample count, rate and the
 * default layout for the channel count, gets a buffer, then writes value(i, c) into every sample.
 * Planar formats keep one plane per channel, while packed formats interleave all channels in plane
 * 0. Each value is cast straight to the format's sample type, so the caller supplies numbers
 * already in that format's range.
 */
#pragma once

// Decoded frames made by hand for the engine's tests.

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include "engine/decode/media_decoder.h"

#include <cstdint>
#include <vector>

namespace audio_test {

// A frame of `format` with `channels` channels, where sample (frame i,
// channel c) holds value(i, c) in that format's range.
template <typename Value>
korvane::FramePtr make_frame(AVSampleFormat format, int channels, int frames, int rate, Value value)
{
    korvane::FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->nb_samples = frames;
    frame->sample_rate = rate;
    av_channel_layout_default(&frame->ch_layout, channels);
    av_frame_get_buffer(frame.get(), 0);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < frames; ++i) {
            const double v = value(i, c);
            const int plane = planar ? c : 0;
            // Packed formats interleave the channels: for 2 channels, frame 3, channel 1 lands at
            // 3 * 2 + 1 = 7.
            const int index = planar ? i : i * channels + c;
            std::uint8_t* base = frame->extended_data[plane];
            // Mapping a planar format to its packed twin, such as S16P to S16, lets one switch
            // pick the sample width for both layouts.
            switch (av_get_packed_sample_fmt(format)) {
            case AV_SAMPLE_FMT_U8:
                base[index] = static_cast<std::uint8_t>(v);
                break;
            case AV_SAMPLE_FMT_S16:
                reinterpret_cast<std::int16_t*>(base)[index] = static_cast<std::int16_t>(v);
                break;
            case AV_SAMPLE_FMT_S32:
                reinterpret_cast<std::int32_t*>(base)[index] = static_cast<std::int32_t>(v);
                break;
            case AV_SAMPLE_FMT_FLT:
                reinterpret_cast<float*>(base)[index] = static_cast<float>(v);
                break;
            case AV_SAMPLE_FMT_DBL:
                reinterpret_cast<double*>(base)[index] = v;
                break;
            // Any other format leaves the buffer's samples unwritten.
            default:
                break;
            }
        }
    }
    return frame;
}

}  // namespace audio_test
