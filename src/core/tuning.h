#pragma once

#include "core/data/station.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class ReceiverWindow;

// A fixed pseudo-position on the dial for a text: 0 to 0.999 in steps of 0.001.
double dial_hash(std::string_view text);

// What the LCD shows for a tuned station, apart from its name and detail.
struct TuningDisplay {
    std::string band;            // "FM" or "NET"
    std::string frequency_text;  // "95.43" or "7385"
    std::array<int, 4> digits{};
};

TuningDisplay tuning_display(const Raw& station);

// The first four decimal digits of a text, 0 for every missing one.
std::array<int, 4> first_four_digits(std::string_view text);

// The LCD's detail line: the province label, then the stream kind.
std::string station_detail(const Raw& station, std::string_view province);

// Shows the station at position i of view on the LCD; a position outside the
// list changes nothing.
void show_tuning(ReceiverWindow& window, const std::vector<Raw>& view, std::int64_t i);

// "HH:MM" of the given moment at a fixed UTC+8 (no time zone, no daylight saving).
std::string clock_text_at(std::chrono::system_clock::time_point now);
std::string clock_text();

void show_clock(ReceiverWindow& window, std::string_view text);

}  // namespace korvane
