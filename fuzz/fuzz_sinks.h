#pragma once

#include "engine/decode/frame_sink.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

namespace korvane {

// Takes every decoded buffer and touches its samples, so that a decoder
// handing out short or bogus buffers shows up under the sanitizers.
class TouchingSink : public FrameSink {
public:
    bool keep_going() override { return true; }
    void take_frame(const AVFrame& frame) override
    {
        if (frame.nb_samples > 0 && frame.data[0])
            sum_ += frame.data[0][0];
        ++frames_;
    }

private:
    unsigned sum_ = 0;
    unsigned long frames_ = 0;
};

// FFmpeg's own warnings about damaged input are expected here by the thousand.
inline void quiet_ffmpeg()
{
    static const bool once = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)once;
}

}  // namespace korvane
