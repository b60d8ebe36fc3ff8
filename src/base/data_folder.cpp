#include "base/data_folder.h"

#include "base/utf8_check.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace korvane {
namespace {

const char* usable_env(const char* name)
{
    const char* v = std::getenv(name);
    if (v == nullptr || !is_valid_utf8(v))
        return nullptr;
    return v;
}

}  // namespace

std::filesystem::path data_folder()
{
    const std::filesystem::path leaf = "KORVANE Native";
    if (const char* local = usable_env("LOCALAPPDATA"))
        return std::filesystem::path(local) / leaf;
    if (const char* xdg = usable_env("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / leaf;
    if (const char* home = usable_env("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local" / "share" / leaf;
    return std::filesystem::path(".") / leaf;
}

}  // namespace korvane
