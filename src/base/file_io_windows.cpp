#include "base/file_io.h"
#include "base/file_io_platform.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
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

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A path as the system gives it ("\\?\C:\...", "\\?\UNC\server\...",
// or a link's "\??\C:\...") in the usual spelling, where that is short
// enough to be used as such.
std::wstring usual_spelling(const std::wstring& p)
{
    std::wstring usual = p;
    if (p.starts_with(L"\\\\?\\UNC\\") || p.starts_with(L"\\??\\UNC\\"))
        usual = L"\\\\" + p.substr(8);
    else if (p.starts_with(L"\\\\?\\") || p.starts_with(L"\\??\\"))
        usual = p.substr(4);
    if (usual.size() < MAX_PATH)
        return usual;
    return p.starts_with(L"\\??\\") ? L"\\\\?\\" + p.substr(4) : p;
}

// The path of the file an open handle refers to, links followed; empty when
// the system cannot tell.
std::wstring final_path_of(HANDLE file)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0)
            return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return usual_spelling(buffer);
        }
        buffer.resize(n);  // n counts the terminating null here
    }
}

// The whole path as the system would use it, for comparing.
std::wstring full_path_of(const std::filesystem::path& path)
{
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path.native();
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    full.resize(got < n ? got : 0);
    return full;
}

bool same_path(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The symbolic-link form of the system's REPARSE_DATA_BUFFER, which only the
// driver kit's headers declare.
struct SymlinkReparseData {
    ULONG tag;
    USHORT data_length;
    USHORT reserved;
    USHORT substitute_offset;  // bytes into path
    USHORT substitute_length;  // bytes
    USHORT print_offset;
    USHORT print_length;
    ULONG flags;
    WCHAR path[1];
};
constexpr ULONG kSymlinkFlagRelative = 1;

// Where the symbolic link `link` points (a relative target joined to the
// link's folder); nullopt when it is no symbolic link or cannot be read.
std::optional<std::filesystem::path> link_target_of(const std::filesystem::path& link)
{
    FileHandle file{CreateFileW(link.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    alignas(SymlinkReparseData) unsigned char buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
    DWORD got = 0;
    if (!DeviceIoControl(file.handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer, sizeof buffer, &got, nullptr))
        return std::nullopt;
    const auto* data = reinterpret_cast<const SymlinkReparseData*>(buffer);
    constexpr std::size_t kHeader = offsetof(SymlinkReparseData, path);
    if (got < kHeader || data->tag != IO_REPARSE_TAG_SYMLINK ||
        kHeader + data->substitute_offset + data->substitute_length > got || data->substitute_length == 0)
        return std::nullopt;
    const std::wstring target(data->path + data->substitute_offset / sizeof(WCHAR),
                              data->substitute_length / sizeof(WCHAR));
    if ((data->flags & kSymlinkFlagRelative) != 0)
        return link.parent_path() / target;
    return std::filesystem::path(usual_spelling(target));
}

}  // namespace

std::filesystem::path final_link_target(const std::filesystem::path& path)
{
    // A file that is there: the system follows every link to it.
    {
        FileHandle file{CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                    nullptr)};
        if (file.handle != INVALID_HANDLE_VALUE) {
            const std::wstring final = final_path_of(file.handle);
            if (final.empty() || same_path(final, full_path_of(path)))
                return path;
            return final;
        }
    }
    // A dangling link: followed one link at a time to its missing end. The
    // system itself follows at most 63 links in one name.
    constexpr int kMaxLinks = 63;
    std::filesystem::path at = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        const DWORD attributes = GetFileAttributesW(at.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? at : path;
        }
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            return hops == 0 ? path : at;
        const auto next = link_target_of(at);
        if (!next)
            return path;
        at = *next;
    }
    return path;
}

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
