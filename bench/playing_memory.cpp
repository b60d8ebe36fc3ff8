// The program's real start-up, then the first direct link played (as
// bench/memory_bench.py sets it up: a loopback stream) for a few seconds
// after the sound starts; then prints what holds the memory: the peak and
// present resident set, the heap in use and per malloc arena, the file pages
// that are the process's own (relocated library data) against those shared
// with the page cache, and the resident pages by what they map (shared
// libraries, each font file with how often it is mapped, anonymous memory),
// and what giving the arenas' free whole pages back would leave (measured
// only).
// Prints figures, checks nothing.
#include "app/startup.h"
#include "core/receiver_window.h"

#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What a mapping of /proc/self/smaps counts as.
std::string group_of(const std::string& path)
{
    if (path.empty())
        return "anonymous (thread arenas, large blocks: images, buffers; stacks)";
    if (path == "[heap]")
        return "[heap] (main malloc arena)";
    if (path.front() == '[')
        return path;
    if (path.rfind("/memfd:JSGCHeap", 0) == 0)
        return "QML JS heap";
    for (const char* font : {".ttf", ".ttc", ".otf"}) {
        if (path.find(font) != std::string::npos)
            return "font " + path.substr(path.rfind('/') + 1);
    }
    if (path.find("fontconfig") != std::string::npos)
        return "fontconfig caches";
    const auto slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.find(".so") != std::string::npos)
        return "library " + name.substr(0, name.find(".so"));
    return "program and other files";
}

// Each malloc arena from malloc_info: what it took from the system and what
// of that is free.
void print_arenas()
{
    char* text = nullptr;
    std::size_t length = 0;
    FILE* out = open_memstream(&text, &length);
    if (out == nullptr)
        return;
    malloc_info(0, out);
    std::fclose(out);
    const std::string xml(text, length);
    std::free(text);
    const auto attribute = [&xml](std::size_t from, std::size_t to, const std::string& tag) -> double {
        const std::size_t at = xml.find(tag, from);
        if (at == std::string::npos || at > to)
            return 0;
        const std::size_t size = xml.find("size=\"", at);
        return size == std::string::npos ? 0 : std::stod(xml.substr(size + 6)) / 1e6;
    };
    int arenas = 0;
    double main_system = 0, main_free = 0, other_system = 0, other_free = 0;
    for (std::size_t at = xml.find("<heap nr="); at != std::string::npos; at = xml.find("<heap nr=", at + 1)) {
        const std::size_t end = xml.find("</heap>", at);
        const double system = attribute(at, end, "<system type=\"current\"");
        const double free = attribute(at, end, "<total type=\"fast\"") + attribute(at, end, "<total type=\"rest\"");
        (arenas == 0 ? main_system : other_system) += system;
        (arenas == 0 ? main_free : other_free) += free;
        ++arenas;
    }
    std::printf("malloc arenas: %d; the main one %.1f MB from the system (%.1f MB free), "
                "the threads' %d together %.1f MB (%.1f MB free)\n",
                arenas, main_system, main_free, arenas - 1, other_system, other_free);
}

long resident_kb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// With --libraries: every shared library's resident kB as "library-rss NAME
// KB" (NAME as the groups below spell it), for the script to group them by
// what brought them in.
bool g_list_libraries = false;

void print_memory()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        for (const char* key : {"VmHWM", "VmRSS", "RssAnon", "RssFile", "RssShmem", "Threads"}) {
            if (line.rfind(key, 0) == 0)
                std::printf("%s\n", line.c_str());
        }
    }
    const struct mallinfo2 heap = mallinfo2();
    std::printf("malloc: %.1f MB in use, %.1f MB free in the arenas, %.1f MB in large blocks of their own\n",
                static_cast<double>(heap.uordblks) / 1e6, static_cast<double>(heap.fordblks) / 1e6,
                static_cast<double>(heap.hblkhd) / 1e6);
    print_arenas();

    std::map<std::string, long> rss_kb;
    std::map<std::string, int> mappings;  // of each font file
    long file_kb = 0;
    long file_private_kb = 0;
    std::ifstream smaps("/proc/self/smaps");
    std::string group;
    bool file_backed = false;
    for (std::string line; std::getline(smaps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16 &&
            line.find(':') > line.find(' ')) {
            // "start-end perms offset dev inode   path"
            std::istringstream fields(line);
            std::string range, perms, offset, dev, inode, path;
            fields >> range >> perms >> offset >> dev >> inode;
            std::getline(fields, path);
            path.erase(0, path.find_first_not_of(' '));
            group = group_of(path);
            file_backed = inode != "0" && path.rfind("/memfd:", 0) != 0;
            if (group.rfind("font ", 0) == 0)
                ++mappings[group];
        } else if (line.rfind("Rss:", 0) == 0) {
            const long kb = std::stol(line.substr(4));
            rss_kb[group] += kb;
            if (file_backed)
                file_kb += kb;
        } else if (file_backed && line.rfind("Anonymous:", 0) == 0) {
            file_private_kb += std::stol(line.substr(10));
        }
    }
    std::printf("file-backed pages: %.1f MB, of which %.1f MB the process's own (relocated library data), "
                "the rest shared with the page cache\n",
                static_cast<double>(file_kb) / 1024, static_cast<double>(file_private_kb) / 1024);
    for (auto& [name, count] : mappings) {
        if (count > 1) {
            const long kb = rss_kb[name];
            rss_kb.erase(name);
            rss_kb[name + " (mapped " + std::to_string(count) + " times)"] = kb;
        }
    }
    if (g_list_libraries) {
        for (const auto& [name, kb] : rss_kb) {
            if (name.rfind("library ", 0) == 0)
                std::printf("library-rss %s %ld\n", name.substr(8).c_str(), kb);
        }
    }
    // Libraries under half a megabyte each are counted together.
    std::vector<std::pair<long, std::string>> sorted;
    long small_kb = 0;
    int small_count = 0;
    for (const auto& [name, kb] : rss_kb) {
        if (name.rfind("library ", 0) == 0 && kb < 512) {
            small_kb += kb;
            ++small_count;
        } else {
            sorted.emplace_back(kb, name);
        }
    }
    sorted.emplace_back(small_kb, std::to_string(small_count) + " other shared libraries");
    std::sort(sorted.rbegin(), sorted.rend());
    std::printf("resident while playing, by what it maps:\n");
    for (const auto& [kb, name] : sorted) {
        if (kb >= 256)
            std::printf("  %7.1f MB  %s\n", static_cast<double>(kb) / 1024, name.c_str());
    }
    // Not something the program does: how much of the arenas' free memory
    // lies in whole pages that the allocator could hand back.
    const long before_kb = resident_kb();
    malloc_trim(0);
    std::printf("resident after giving the arenas' free whole pages back (malloc_trim, measured only): "
                "%.1f MB (%.1f MB less)\n",
                static_cast<double>(resident_kb()) / 1024, static_cast<double>(before_kb - resident_kb()) / 1024);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        g_list_libraries = g_list_libraries || std::string(argv[i]) == "--libraries";
    korvane::StartupHooks hooks;
    hooks.on_shown = [](korvane::ReceiverWindow& window) {
        QTimer::singleShot(300, &window, [&window] {
            Q_EMIT window.selectView(3);
            Q_EMIT window.selectStation(0);
        });
        auto* watch = new QTimer(&window);
        const auto started = std::chrono::steady_clock::now();
        auto sounding = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
        QObject::connect(watch, &QTimer::timeout, &window, [&window, started, sounding] {
            const auto now = std::chrono::steady_clock::now();
            if (!*sounding && window.playing())
                *sounding = now;
            if (*sounding && now - **sounding > std::chrono::seconds(4)) {
                print_memory();
                Q_EMIT window.closeWindow();
            } else if (now - started > std::chrono::seconds(30)) {
                std::printf("no sound within 30 s\n");
                print_memory();
                Q_EMIT window.closeWindow();
            }
        });
        watch->start(50);
    };
    return korvane::run_receiver(argc, argv, hooks);
}
