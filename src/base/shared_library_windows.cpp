#include "base/shared_library.h"

#include "base/wide_text.h"

#include <windows.h>

namespace korvane {
namespace {

// The system's description of an error code, without its line break.
std::string system_error_text(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n == 0 ? std::wstring() : std::wstring(text, n);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    if (message.empty())
        return "error " + std::to_string(code);
    return utf8_from_utf16(message) + " (error " + std::to_string(code) + ")";
}

}  // namespace

LoadedLibrary load_library(const std::string& path)
{
    LoadedLibrary library;
    // A full path: the library is the one named, never one found elsewhere
    // on the search path; the libraries it needs are looked for beside the
    // program first.
    HMODULE module = LoadLibraryW(utf16_from_utf8(path).c_str());
    if (module == nullptr)
        library.error = path + ": " + system_error_text(GetLastError());
    library.handle = module;
    return library;
}

void* library_function(const LoadedLibrary& library, const char* name)
{
    if (library.handle == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library.handle), name));
}

std::string running_program_path()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return utf8_from_utf16(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string beside_program(const std::string& file_name)
{
    std::string path = running_program_path();
    if (path.empty())
        return {};
    path.resize(path.find_last_of("\\/") + 1);
    return path + file_name;
}

}  // namespace korvane
