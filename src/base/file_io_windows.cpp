#include "base/file_io.h"
#include "base/file_io_platform.h"

#include <windows.h>

#include <algorithm>
#include <charconv>
#include <system_error>

namespace korvane {
namespace {

struct FileHandle {
    HANDLE handle;
    ~FileHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

bool write_all(HANDLE file, std::string_view text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, text.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

bool write_and_sync(const std::filesystem::path& path, std::string_view text)
{
    FileHandle file{CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE)
        return false;
    return write_all(file.handle, text) && FlushFileBuffers(file.handle) != 0;
}

bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // Replaces the old file in one step and returns only once the move is on
    // the disk.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::string process_tag()
{
    return std::to_string(GetCurrentProcessId());
}

bool process_has_ended(std::string_view tag)
{
    DWORD pid = 0;
    const auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), pid);
    if (ec != std::errc{} || end != tag.data() + tag.size() || pid == 0)
        return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr)
        return GetLastError() == ERROR_INVALID_PARAMETER;  // no process has that id
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path)
{
    FileHandle file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string text;
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.handle, buffer, sizeof buffer, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        text.append(buffer, got);
    }
    return text;
}

bool append_to_file(const std::filesystem::path& path, std::string_view text)
{
    // Append-only access: every write lands at the end of the file, also
    // when another process appends at the same time.
    FileHandle file{CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE)
        return false;
    return write_all(file.handle, text);
}

}  // namespace korvane
