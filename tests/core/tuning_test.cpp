/*
 * Checks the tuning helpers that turn a station into what the receiver shows: dial_hash maps a
 * text to a fraction in thousandths, tuning_display puts that fraction on an FM or network band
 * with four digits, station_detail and clock_text_at build the detail and clock strings, and
 * show_clock and show_tuning write them into a ReceiverWindow. Later expected frequencies are
 * worked out from the hash values asserted in the first test, so a change to dial_hash moves them
 * all.
 */
#include "core/receiver_window.h"
#include "core/tuning.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>

using namespace korvane;

TEST(DialHash, FollowsTheScalarValuesOfTheText)
{
    EXPECT_EQ(dial_hash(""), 0.0);
    // A single character's hash is its scalar value's last three digits as thousandths: 97 gives
    // 0.097.
    EXPECT_EQ(dial_hash("a"), 0.097);
    // h = 31 * 97 + 98 = 3105 -> 105
    EXPECT_EQ(dial_hash("ab"), 0.105);
    // One scalar value per character, not per byte: 中 is U+4E2D = 20013.
    EXPECT_EQ(dial_hash("中"), 0.013);
    // (31 * 20013 + 0x6587) % 99991 = 646394 % 99991 = 46448
    EXPECT_EQ(dial_hash("中文"), 0.448);
}

namespace {

// Builds a Raw with only the id, name and HLS flag set; every other field keeps its default.
Raw station(std::string id, std::string name, bool hls = false)
{
    Raw r;
    r.id = std::move(id);
    r.name = std::move(name);
    r.hls = hls;
    return r;
}

}  // namespace

TEST(TuningDisplay, FmStationsShowTwoDecimalsBetween87And100)
{
    // Empty id and name: hash 0.
    auto shown = tuning_display(station("", ""));
    EXPECT_EQ(shown.band, "FM");
    EXPECT_EQ(shown.frequency_text, "87.50");
    // The four digits are the frequency without its point: 87.50 gives 8, 7, 5, 0.
    EXPECT_EQ(shown.digits, (std::array<int, 4>{8, 7, 5, 0}));

    // "a": 0.097 * 12.45 + 87.5 = 88.70765 -> 88.71.
    shown = tuning_display(station("a", "ignored"));
    EXPECT_EQ(shown.frequency_text, "88.71");
    EXPECT_EQ(shown.digits, (std::array<int, 4>{8, 8, 7, 1}));

    // An empty id takes the name.
    EXPECT_EQ(tuning_display(station("", "a")).frequency_text, "88.71");
}

TEST(TuningDisplay, FmTopOfTheDialIs99_94)
{
    // Find a text whose hash is 0.999: h % 1000 == 999 with h = c for one letter
    // is out of reach, so search two-letter ids.
    std::string found;
    // Each first letter is tried against 2000 consecutive second characters, which give 2000
    // consecutive values of h, so some h ending in 999 turns up within the first letter's run.
    for (char32_t a = 'A'; a <= 'z' && found.empty(); ++a)
        for (char32_t b = 0x4E00; b < 0x4E00 + 2000 && found.empty(); ++b) {
            std::string text(1, static_cast<char>(a));
            // These three bytes encode b as three-byte UTF-8: its top four bits after 0xE0, then
            // two continuation bytes of six bits each.
            text += static_cast<char>(0xE0 | (b >> 12));
            text += static_cast<char>(0x80 | ((b >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (b & 0x3F));
            if (dial_hash(text) == 0.999)
                found = text;
        }
    ASSERT_FALSE(found.empty());
    // 0.999 * 12.45 + 87.5 = 99.93755, rounded to two decimals.
    EXPECT_EQ(tuning_display(station(found, "")).frequency_text, "99.94");
}

TEST(TuningDisplay, NetworkBandForHlsAndDirectLinks)
{
    Raw hls = station("cat-1", "HLS station", true);
    hls.urlResolved = "a";  // 0.097 * 4000 + 5900 = 6288 / 5 = 1257.6 -> 1258 * 5
    auto shown = tuning_display(hls);
    EXPECT_EQ(shown.band, "NET");
    EXPECT_EQ(shown.frequency_text, "6290");
    EXPECT_EQ(shown.digits, (std::array<int, 4>{6, 2, 9, 0}));

    // A direct link without HLS is on the network band too; with no resolved
    // URL the id decides.
    Raw link = station("link:x", "mine");
    auto from_id = tuning_display(link);
    EXPECT_EQ(from_id.band, "NET");
    const auto f = std::stoi(from_id.frequency_text);
    // The largest hash, 0.999, gives 0.999 * 4000 + 5900 = 9896, and 9896 / 5 = 1979.2 rounds to
    // 1979, so 9895 is the top and every value is a multiple of 5.
    EXPECT_GE(f, 5900);
    EXPECT_LE(f, 9895);
    EXPECT_EQ(f % 5, 0);
    EXPECT_EQ(f, static_cast<int>(std::llround((dial_hash("link:x") * 4000 + 5900) / 5) * 5));

    // The empty hash is the bottom of the band.
    Raw empty = station("", "", true);
    // 0 * 4000 + 5900 = 5900, already a multiple of 5.
    EXPECT_EQ(tuning_display(empty).frequency_text, "5900");
}

TEST(StationDetail, NamesTheProvinceAndTheStreamKind)
{
    Raw hls = station("x", "x", true);
    hls.bitrate = 128;
    // For HLS the stream kind takes the place of the bitrate, even though a bitrate is set.
    EXPECT_EQ(station_detail(hls, "北京"), "北京 · HLS 流 · 网络调谐");
    Raw mp3 = station("y", "y");
    mp3.bitrate = 64;
    EXPECT_EQ(station_detail(mp3, "广东"), "广东 · 64kbps · 网络调谐");
    // With no bitrate set on a non-HLS station, the middle part is left out.
    EXPECT_EQ(station_detail(station("z", "z"), "全国"), "全国 · 网络调谐");
}

TEST(ClockText, IsTheTimeOfDayAtUtcPlusEight)
{
    using namespace std::chrono;
    const auto at = [](std::int64_t seconds) {
        // Whole seconds since the epoch become a time point in the system clock's own duration.
        return clock_text_at(system_clock::time_point(duration_cast<system_clock::duration>(seconds * 1s)));
    };
    // The epoch, 00:00 UTC, reads 08:00 at UTC+8.
    EXPECT_EQ(at(0), "08:00");
    EXPECT_EQ(at(16 * 3600 + 5 * 60), "00:05");  // 16:05 UTC
    EXPECT_EQ(at(16 * 3600 + 5 * 60 + 59), "00:05");
    // The 20000 whole days drop out, leaving 03:59 UTC, which is 11:59.
    EXPECT_EQ(at(86400 * 20000 + 3 * 3600 + 59 * 60), "11:59");
    // Before 1970 the clock stands at 08:00.
    EXPECT_EQ(at(-1), "08:00");
    EXPECT_EQ(at(-86400 * 400 + 123), "08:00");
    // Fractions of a second are dropped.
    EXPECT_EQ(clock_text_at(system_clock::time_point(
                  duration_cast<system_clock::duration>(59min + 59s + 999ms))),
              "08:59");
}

TEST(ShowClock, WritesTheTextAndTheFourDigits)
{
    ReceiverWindow w;
    QSignalSpy text(&w, &ReceiverWindow::clockTextChanged);
    show_clock(w, "23:47");
    EXPECT_EQ(w.clockText(), QStringLiteral("23:47"));
    EXPECT_EQ(w.clockDigit1(), 2);
    EXPECT_EQ(w.clockDigit2(), 3);
    EXPECT_EQ(w.clockDigit3(), 4);
    EXPECT_EQ(w.clockDigit4(), 7);
    show_clock(w, "23:47");
    // The second, identical text does not emit clockTextChanged again, so the count stays at 1.
    EXPECT_EQ(text.count(), 1);
    // A short text leaves the missing digits at 0.
    show_clock(w, "9:");
    EXPECT_EQ(w.clockDigit1(), 9);
    EXPECT_EQ(w.clockDigit2(), 0);
}

TEST(ShowTuning, WritesDigitsBandNameAndDetail)
{
    ReceiverWindow w;
    Raw link;
    link.id = "link:http://127.0.0.1/live";
    link.name = "我的台";
    link.url = link.urlResolved = "http://127.0.0.1/live";
    link.state = "直链";
    link.tags = {"直链"};
    Raw fm;
    fm.id = "a";
    fm.name = "北京音乐";
    fm.state = "Beijing";
    fm.bitrate = 128;
    const std::vector<Raw> view{link, fm};

    std::vector<std::string> order;
    for (auto signal : {&ReceiverWindow::freqDigit1Changed, &ReceiverWindow::bandLabelChanged,
                        &ReceiverWindow::stationNameChanged, &ReceiverWindow::stationDetailChanged}) {
        // Each lambda records which of the four signals fired, so the test can check the order in
        // which show_tuning writes the properties.
        QObject::connect(&w, signal, &w, [&order, signal] {
            order.push_back(signal == &ReceiverWindow::freqDigit1Changed  ? "digits"
                            : signal == &ReceiverWindow::bandLabelChanged ? "band"
                            : signal == &ReceiverWindow::stationNameChanged ? "name"
                                                                             : "detail");
        });
    }
    // Position 0 picks the direct link, which goes on the network band.
    show_tuning(w, view, 0);
    const auto net = tuning_display(link);
    EXPECT_EQ(w.bandLabel(), QStringLiteral("NET"));
    EXPECT_EQ(w.freqDigit1(), net.digits[0]);
    EXPECT_EQ(w.freqDigit4(), net.digits[3]);
    EXPECT_EQ(w.stationName(), QStringLiteral("我的台"));
    // The province comes from the state: the link's state gives the same text as station z above,
    // while "Beijing" below gives 北京.
    EXPECT_EQ(w.stationDetail(), QStringLiteral("全国 · 网络调谐"));
    EXPECT_EQ(order, (std::vector<std::string>{"digits", "band", "name", "detail"}));

    show_tuning(w, view, 1);
    EXPECT_EQ(w.bandLabel(), QStringLiteral("FM"));
    // The id "a" hashes to 0.097, which is 88.71 as in the FM test.
    EXPECT_EQ(w.freqDigit1(), 8);
    EXPECT_EQ(w.freqDigit4(), 1);  // 88.71
    EXPECT_EQ(w.stationDetail(), QStringLiteral("北京 · 128kbps · 网络调谐"));

    // A position at or beyond the end changes nothing.
    show_tuning(w, view, 2);
    show_tuning(w, view, 99);
    // The name still belongs to position 1, the last station shown.
    EXPECT_EQ(w.stationName(), QStringLiteral("北京音乐"));
}
