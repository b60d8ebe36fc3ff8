#pragma once

#include "base/playback_status.h"

#include <QString>

namespace korvane {

// The texts of the LCD's status line; each is written only here.
enum class StatusLine {
    Standby,    // "待机 STANDBY": what a new window shows, and after a stop
    Tuning,     // "调谐 TUNING"
    OnAir,      // "接收 ON AIR"
    Mute,       // "静音 MUTE": while muted, whatever plays
    NoSignal,   // "无信号 NO SIGNAL": a failure that is not skipped
    NeedsHttp,  // "地址需 http(s)": a direct link of another scheme
};

QString status_text(StatusLine line);

// The line for what playback does; a failure shows no signal.
StatusLine status_line_of(PlaybackState state);

}  // namespace korvane
