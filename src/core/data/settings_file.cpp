#include "core/data/settings_file.h"

#include "base/data_folder.h"
#include "base/file_io.h"
#include "base/log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <vector>

namespace korvane {
namespace {

// "20261215T225012.123456Z": the UTC date and time, sortable as text.
std::string kept_file_time()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%06dZ", static_cast<int>(micros));
    return text;
}

// Removes the oldest kept copies beyond kKeptUnreadableFiles; their names
// sort by time.
void prune_kept_files(const std::filesystem::path& path)
{
    const std::string prefix = path.filename().string() + ".unreadable-";
    std::vector<std::filesystem::path> kept;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
        if (entry.path().filename().string().starts_with(prefix))
            kept.push_back(entry.path());
    }
    if (kept.size() <= kKeptUnreadableFiles)
        return;
    std::sort(kept.begin(), kept.end());
    for (std::size_t i = 0; i + kKeptUnreadableFiles < kept.size(); ++i)
        std::filesystem::remove_all(kept[i], ec);
}

// Moves the unreadable file at `path` aside under a name that says what it
// is. False when it is still there and could not be moved.
bool keep_unreadable_file(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
        return true;  // gone since start-up: nothing is left to keep
    // Made as a path, not as text: on Windows a narrow text is read back in
    // the system's code page, which cannot hold every folder name.
    std::filesystem::path base = path;
    base += ".unreadable-" + kept_file_time();
    std::filesystem::path kept = base;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(kept, ec)); ++n) {
        kept = base;
        kept += "-" + std::to_string(n);
    }
    std::filesystem::rename(path, kept, ec);
    if (ec) {
        log_line("设置文件无法读取，也无法另存，未写入: " + path.string());
        return false;
    }
    log_line("设置文件无法读取，已另存为 " + kept.string());
    prune_kept_files(path);
    return true;
}

// Removes the temporary files of earlier saves whose process ended before
// the rename (a kill, a power cut); a running instance's stays.
void remove_stale_temp_files(const std::filesystem::path& path)
{
    const std::string prefix = path.filename().string() + std::string(kTempFileMarker);
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && process_has_ended(std::string_view(name).substr(prefix.size())))
            stale.push_back(entry.path());
    }
    for (const auto& p : stale)
        std::filesystem::remove(p, ec);
}

}  // namespace

std::filesystem::path state_file_path()
{
    return data_folder() / "state.json";
}

LoadedSaved load_saved()
{
    const std::filesystem::path path = state_file_path();
    const auto text = read_whole_file(path);
    std::optional<Saved> saved;
    if (text)
        saved = read_saved(*text);
    if (saved)
        return {std::move(*saved), UnreadableStateFile::None};
    // Not read: kept when something is there (a folder, a file without the
    // right to read it, a loop of links), not when nothing is.
    std::error_code ec;
    const bool missing = text == std::nullopt &&
                         std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found;
    return {Saved{}, missing ? UnreadableStateFile::None : UnreadableStateFile::KeepBeforeWriting};
}

void write_saved(const Saved& saved, UnreadableStateFile& unreadable)
{
    const std::string text = saved_text(saved);
    const std::filesystem::path path = state_file_path();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path target = final_link_target(path);
    remove_stale_temp_files(target);
    if (target != path)
        remove_stale_temp_files(path);
    if (unreadable == UnreadableStateFile::KeepBeforeWriting) {
        if (!keep_unreadable_file(target))
            return;
        unreadable = UnreadableStateFile::None;
    }
    // The target as found before a kept copy moved it: a link that now
    // points nowhere is still written through.
    write_file_replacing(target, text);
}

}  // namespace korvane
