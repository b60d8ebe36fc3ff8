#pragma once

// The Windows counterparts of temp_env.h and data_folder.h: environment
// variables set in UTF-16 (so that they can hold any folder name, and text
// that is not valid Unicode), fresh temporary folders, and a private data
// folder for the log and the settings file.

#include "support/file_text.h"

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvane::testing {

// Sets a variable of the process environment for the life of the object,
// then restores it. Unlike the C library's setter it can set an empty value.
class ScopedEnvW {
public:
    ScopedEnvW(const wchar_t* name, std::optional<std::wstring> value) : name_(name)
    {
        wchar_t old[32768];
        SetLastError(ERROR_SUCCESS);
        const DWORD n = GetEnvironmentVariableW(name, old, 32768);
        if (n > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND)
            old_ = std::wstring(old, n);
        SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
    }
    ~ScopedEnvW() { SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr); }
    ScopedEnvW(const ScopedEnvW&) = delete;
    ScopedEnvW& operator=(const ScopedEnvW&) = delete;

private:
    std::wstring name_;
    std::optional<std::wstring> old_;
};

// A fresh folder under the system's temporary folder, whose name ends with
// `leaf`; removed with everything in it at the end.
class TempDirW {
public:
    explicit TempDirW(const std::wstring& leaf = L"")
    {
        static unsigned counter = 0;
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        path_ = std::filesystem::path(temp) /
                (L"korvane-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + leaf);
        std::filesystem::create_directories(path_);
    }
    ~TempDirW()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// LOCALAPPDATA pointed at a temporary folder (whose name ends with `leaf`)
// whose data folder exists.
struct DataFolderW {
    explicit DataFolderW(const std::wstring& leaf = L"") : dir(leaf) { std::filesystem::create_directories(folder); }

    TempDirW dir;
    ScopedEnvW env{L"LOCALAPPDATA", dir.path().native()};
    std::filesystem::path folder = dir.path() / L"KORVANE Native";
    std::filesystem::path log = folder / L"korvane.log";
    std::filesystem::path state = folder / L"state.json";

    std::vector<std::string> log_lines() const { return log_lines_of(log); }
};

}  // namespace korvane::testing
