#include "main/data_folder.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace korvane {
namespace {

bool valid_utf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

const char* usable_env(const char* name)
{
    const char* v = std::getenv(name);
    if (v == nullptr || !valid_utf8(v))
        return nullptr;
    return v;
}

}  // namespace

std::filesystem::path data_folder()
{
    const std::filesystem::path leaf = "KORVANE Native";
    if (const char* local = usable_env("LOCALAPPDATA"))
        return std::filesystem::path(local) / leaf;
#ifdef _WIN32
    return std::filesystem::path(".") / leaf;
#else
    if (const char* xdg = usable_env("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / leaf;
    if (const char* home = usable_env("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local" / "share" / leaf;
    return std::filesystem::path(".") / leaf;
#endif
}

}  // namespace korvane
