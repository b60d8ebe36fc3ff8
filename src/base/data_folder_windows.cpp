#include "base/data_folder.h"

#include "base/wide_text.h"

#include <windows.h>

#include <optional>
#include <string>

namespace korvane {
namespace {

// The variable as the system holds it, in UTF-16; none when it is unset. An
// empty value is kept apart from an unset one.
std::optional<std::wstring> environment_value(const wchar_t* name)
{
    std::wstring value(256, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0)
            return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::wstring>(L"");
        if (n < value.size()) {
            value.resize(n);
            return value;
        }
        value.resize(n);  // n counts the terminating null here
    }
}

}  // namespace

std::filesystem::path data_folder()
{
    const std::filesystem::path leaf = L"KORVANE Native";
    // Read in UTF-16: the narrow environment would hold the value in the
    // ANSI code page, which cannot show most Chinese folder names.
    if (const auto local = environment_value(L"LOCALAPPDATA"); local && is_valid_utf16(*local))
        return std::filesystem::path(*local) / leaf;
    return std::filesystem::path(L".") / leaf;
}

}  // namespace korvane
