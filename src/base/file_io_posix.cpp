#include "base/file_io.h"
#include "base/file_io_platform.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace korvane {

bool write_and_sync(const std::filesystem::path& path, std::string_view text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno != EINTR)
                ok = false;
            continue;
        }
        done += static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // rename() replaces the old file in one step.
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return !ec;
}

std::filesystem::path final_link_target(const std::filesystem::path& path)
{
    // As many links as the system itself follows in one name (SYMLOOP_MAX
    // on Linux); a longer chain is taken for a loop.
    constexpr int kMaxLinks = 40;
    std::filesystem::path at = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        std::error_code ec;
        const auto type = std::filesystem::symlink_status(at, ec).type();
        if (type == std::filesystem::file_type::not_found)
            return at;  // a missing end: the file is made there
        if (type != std::filesystem::file_type::symlink)
            return ec ? path : at;
        const std::filesystem::path target = std::filesystem::read_symlink(at, ec);
        if (ec || target.empty())
            return path;
        // Joined, not normalised: the system resolves "..", also through
        // a folder that is itself a link.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return path;
}

std::string process_tag()
{
    return std::to_string(::getpid());
}

bool process_has_ended(std::string_view tag)
{
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), pid);
    if (ec != std::errc{} || end != tag.data() + tag.size() || pid <= 0)
        return false;
    // Signal 0 only asks whether the process exists.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return std::nullopt;
    std::string text;
    char buffer[16384];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return std::nullopt;
    return text;
}

bool append_to_file(const std::filesystem::path& path, std::string_view text)
{
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (f == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace korvane
