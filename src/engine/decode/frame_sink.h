#pragma once

#include "engine/start_steps.h"

struct AVFrame;

namespace korvane {

// Where a decode loop sends its sound, whom it asks whether to go on, and whom
// it tells of the steps on the way to the first sound. The playback
// implements it over the shared state; tests use small fakes.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // False once the loop should end quietly (the request was superseded or
    // a command waits).
    virtual bool keep_going() = 0;
    // One decoded buffer, in the decoder's own sample format and layout.
    virtual void take_frame(const AVFrame& frame) = 0;
    // The loop has reached `step`; it may say so more than once (every
    // frame is a first sound to the loop), the sink keeps the first.
    virtual void reached(StartStep) {}
};

}  // namespace korvane
