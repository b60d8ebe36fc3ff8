#pragma once

namespace korvane {

// The five settings.
struct Settings {
    bool autostart = true;  // start with Windows
    bool autoplay = true;   // play on launch
    bool resume = true;     // resume the last station
    bool shuffle = false;
    bool skip = true;  // skip dead stations

    bool operator==(const Settings&) const = default;
};

// What a new window shows, and what a setting the settings file does not
// hold falls back to; start with Windows and play on launch are settled
// from the start-with-Windows value instead while it exists (settle_settings).
inline constexpr Settings kDefaultSettings{};

}  // namespace korvane
