/*
 * Works out what the LCD shows: a band and dial reading for a station, hashed from its URL or id,
 * a detail line, and an HH:MM clock. Each reading is split into four digit cells. show_tuning and
 * show_clock pass these to the window's setters; the other functions depend only on their
 * arguments.
 */
#include "core/tuning.h"

#include "core/receiver_window.h"
#include "base/utf8_text.h"
#include "core/data/classification.h"

#include <cmath>
#include <cstdio>

namespace korvane {

double dial_hash(std::string_view text)
{
    std::uint32_t h = 0;
    for (char32_t c : utf8_scalars(text))
        h = (31u * h + static_cast<std::uint32_t>(c)) % 99991u;
    return static_cast<double>(h % 1000u) / 1000.0;
}

std::array<int, 4> first_four_digits(std::string_view text)
{
    std::array<int, 4> digits{};
    std::size_t n = 0;
    for (char c : text) {
        // Non-digits are skipped and missing digits stay 0: "93.73" gives 9, 3, 7, 3 and "6390"
        // gives 6, 3, 9, 0.
        if (n == digits.size())
            break;
        if (c >= '0' && c <= '9')
            digits[n++] = c - '0';
    }
    return digits;
}

TuningDisplay tuning_display(const Raw& station)
{
    TuningDisplay shown;
    // HLS streams and direct links get a NET reading from the resolved URL, falling back to the
    // id.
    if (station.hls || station.id.starts_with("link:")) {
        const double hash = dial_hash(station.urlResolved.empty() ? station.id : station.urlResolved);
        // std::round takes halves away from zero.
        const auto frequency = static_cast<std::int64_t>(std::round((hash * 4000.0 + 5900.0) / 5.0) * 5.0);
        shown.band = "NET";
        shown.frequency_text = std::to_string(frequency);
    } else {
        const double hash = dial_hash(station.id.empty() ? station.name : station.id);
        // Spans 87.50 up to about 99.94: hash 0 shows "87.50" and hash 0.999 shows "99.94".
        const double frequency = hash * 12.45 + 87.5;
        // printf rounds the exact binary value correctly.
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", frequency);
        shown.band = "FM";
        shown.frequency_text = text;
    }
    shown.digits = first_four_digits(shown.frequency_text);
    return shown;
}

std::string station_detail(const Raw& station, std::string_view province)
{
    std::string detail(province);
    if (station.hls)
        detail += " · HLS 流 · 网络调谐";
    else if (station.bitrate > 0)
        detail += " · " + std::to_string(station.bitrate) + "kbps · 网络调谐";
    else
        detail += " · 网络调谐";
    return detail;
}

namespace {

QString qtext(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void show_tuning(ReceiverWindow& window, const std::vector<Raw>& view, std::int64_t i)
{
    // An index outside the view, such as -1 for no selection, leaves the display as it was.
    if (i < 0 || static_cast<std::uint64_t>(i) >= view.size())
        return;
    const Raw& station = view[static_cast<std::size_t>(i)];
    const TuningDisplay shown = tuning_display(station);
    window.setFreqDigit1(shown.digits[0]);
    window.setFreqDigit2(shown.digits[1]);
    window.setFreqDigit3(shown.digits[2]);
    window.setFreqDigit4(shown.digits[3]);
    window.setBandLabel(qtext(shown.band));
    window.setStationName(qtext(station.name));
    window.setStationDetail(qtext(station_detail(station, province_label(station))));
}

std::string clock_text_at(std::chrono::system_clock::time_point now)
{
    using namespace std::chrono;
    const auto since_epoch = now.time_since_epoch();
    // A reading before 1970 shows 08:00, the offset alone.
    std::int64_t second_of_day = 28800;
    if (since_epoch.count() >= 0)
        second_of_day = (duration_cast<seconds>(since_epoch).count() + 28800) % 86400;
    char text[8];
    // second_of_day is below 86400, so the hour is at most 23, and "HH:MM" plus its terminator
    // fits in 8 bytes.
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(second_of_day / 3600),
                  static_cast<int>(second_of_day % 3600 / 60));
    return text;
}

std::string clock_text()
{
    return clock_text_at(std::chrono::system_clock::now());
}

void show_clock(ReceiverWindow& window, std::string_view text)
{
    window.setClockText(qtext(text));
    const auto digits = first_four_digits(text);
    window.setClockDigit1(digits[0]);
    window.setClockDigit2(digits[1]);
    window.setClockDigit3(digits[2]);
    window.setClockDigit4(digits[3]);
}

}  // namespace korvane
