// Prints how long parsing the built-in catalog and rebuilding the station
// list take over the real catalog (the rebuild runs on every keystroke in the
// search box; the goal is well under 2 ms).

#include "core/app_state.h"
#include "core/data/builtin_catalog.h"
#include "core/data/catalog.h"
#include "core/receiver_window.h"
#include "core/station_list.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The mean time of one step over many rounds, after a short warm-up.
double mean_ms(int rounds, const std::function<void()>& step)
{
    for (int i = 0; i < 3; ++i)
        step();
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        step();
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    return took.count() / rounds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QByteArray text = korvane::builtin_catalog_text();
    const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
    std::size_t parsed = 0;
    const double parse = mean_ms(50, [&] { parsed = korvane::parse_catalog(view).size(); });
    std::printf("parse_catalog: %zu records from %lld bytes: %.3f ms\n", parsed,
                static_cast<long long>(text.size()), parse);

    korvane::ReceiverWindow window;
    korvane::AppState state = korvane::build_app_state(korvane::load_builtin_catalog(), {}, 70, {});
    for (std::size_t i = 0; i < state.stations.size(); i += 7)
        state.favs.insert(state.stations[i].id);

    struct Case {
        const char* what;
        std::uint32_t tab;
        const char* query;
        const char* genre;
        const char* region;
    };
    const Case cases[] = {
        {"all stations, no query, no chips", 0, "", "", ""},
        {"all stations, query \"fm\"", 0, "fm", "", ""},
        {"all stations, query \"音乐\"", 0, "音乐", "", ""},
        {"all stations, query \"xyz\" (no hits)", 0, "xyz", "", ""},
        {"all stations, genre music + area 华南", 0, "", "music", "华南"},
        {"all stations, query \"a\" + genre news + area 全国", 0, "a", "news", "全国"},
        {"favourites, no query", 1, "", "", ""},
    };
    for (const Case& c : cases) {
        state.tab = static_cast<korvane::ViewTab>(c.tab);
        state.query = c.query;
        state.genre = c.genre;
        state.region = c.region;
        const double ms = mean_ms(200, [&] { korvane::rebuild_station_list(window, state); });
        std::printf("rebuild_station_list, %s: %zu rows: %.3f ms\n", c.what, state.view.size(), ms);
    }

    // The first rebuild after start-up when the catalog facts are not yet
    // worked out (what a rebuild would cost without them).
    const double cold = mean_ms(20, [&] {
        state.catalog_index.reset();
        korvane::rebuild_station_list(window, state);
    });
    std::printf("rebuild_station_list, working the catalog facts out again each time: %.3f ms\n", cold);
    return 0;
}
