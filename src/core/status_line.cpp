/*
 * Translates playback states into status line values, and status line values into the bilingual
 * texts the LCD shows.
 */
#include "core/status_line.h"

namespace korvane {

QString status_text(StatusLine line)
{
    switch (line) {
    case StatusLine::Standby:
        return QStringLiteral("待机 STANDBY");
    case StatusLine::Tuning:
        return QStringLiteral("调谐 TUNING");
    case StatusLine::OnAir:
        return QStringLiteral("接收 ON AIR");
    case StatusLine::Mute:
        return QStringLiteral("静音 MUTE");
    case StatusLine::NoSignal:
        return QStringLiteral("无信号 NO SIGNAL");
    case StatusLine::NeedsHttp:
        return QStringLiteral("地址需 http(s)");
    }
    // Reached only for a value outside the enumerators; the text is then empty.
    return {};
}

StatusLine status_line_of(PlaybackState state)
{
    switch (state) {
    case PlaybackState::Standby:
        return StatusLine::Standby;
    case PlaybackState::Tuning:
        return StatusLine::Tuning;
    case PlaybackState::OnAir:
        return StatusLine::OnAir;
    // No playback state yields Mute or NeedsHttp; callers choose those lines themselves.
    case PlaybackState::Failed:
        return StatusLine::NoSignal;
    }
    return StatusLine::Standby;
}

}  // namespace korvane
