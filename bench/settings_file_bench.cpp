// Prints how long the settings reader takes, and how much memory it needs,
// for a normal settings file and for a 50 MB one whose bulk (26 million small
// numbers) sits under a key the reader does not know; then, with that file
// as state.json in a temporary data folder, start-up's read and the first
// save (the window's thread waits for both). Run it alone: the memory figure
// is the process's peak.

#include "core/data/saved.h"
#include "core/data/settings_file.h"

#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

long peak_rss_mb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void time_read(const char* what, const std::string& text, int rounds)
{
    std::size_t favs = 0;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        favs = korvane::parse_saved(text).favs.size();
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    std::printf("%s: %zu bytes, %zu favourites: %.3f ms per read, peak RSS %ld MB\n", what, text.size(), favs,
                took.count() / rounds, peak_rss_mb());
}

}  // namespace

int main()
{
    std::string normal = R"({"favs":[)";
    for (int i = 0; i < 40; ++i)
        normal += (i ? ",\"" : "\"") + std::string(36, 'a' + i % 26) + "\"";
    normal += R"(],"links":[{"name":"电台","url":"http://u/live"}],"recents":[],"volume":45,"autostart":false,)"
              R"("autoplay":true,"resume":true,"shuffle":false,"skip":true})";
    time_read("normal settings file", normal, 2000);

    const long before = peak_rss_mb();
    std::string huge = R"({"favs":["a","b"],"junk":[)";
    huge.reserve(52'000'100);
    for (int i = 0; i < 26'000'000; ++i)
        huge += "1,";
    huge.back() = ']';
    huge += R"(,"volume":15})";
    std::printf("(the 50 MB text itself takes %ld MB)\n", peak_rss_mb() - before);
    time_read("50 MB under an unknown key", huge, 1);

    std::string folder = (std::filesystem::temp_directory_path() / "korvane-settings-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    ::setenv("LOCALAPPDATA", folder.c_str(), 1);
    std::filesystem::create_directories(korvane::state_file_path().parent_path());
    std::ofstream(korvane::state_file_path(), std::ios::binary) << huge;
    auto start = Clock::now();
    korvane::LoadedSaved loaded = korvane::load_saved();
    const std::chrono::duration<double, std::milli> read = Clock::now() - start;
    start = Clock::now();
    korvane::write_saved(loaded.saved, loaded.unreadable);
    const std::chrono::duration<double, std::milli> saved = Clock::now() - start;
    std::printf("50 MB state.json: start-up read %.1f ms, first save %.1f ms (%zu bytes written)\n", read.count(),
                saved.count(), static_cast<std::size_t>(std::filesystem::file_size(korvane::state_file_path())));
    std::filesystem::remove_all(folder);
}
