/*
 * Picks the data folder's root from the environment in a fixed order. data_folder builds its path
 * from data_folder_parts, so the path form and the allocation-free form follow one rule.
 */
#include "base/data_folder.h"

#include "base/utf8_check.h"

#include <cstdlib>

namespace korvane {
namespace {

// The variable's value when it is set and valid UTF-8.
const char* usable_env(const char* name)
{
    const char* v = std::getenv(name);
    if (v == nullptr || !is_valid_utf8(v))
        return nullptr;
    return v;
}

}  // namespace

DataFolderParts data_folder_parts()
{
    // LOCALAPPDATA is taken even when empty, unlike the two variables after it, which must also be
    // non-empty.
    if (const char* local = usable_env("LOCALAPPDATA"))
        return {local, false};
    if (const char* xdg = usable_env("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return {xdg, false};
    if (const char* home = usable_env("HOME"); home != nullptr && *home != '\0')
        return {home, true};
    return {".", false};
}

std::filesystem::path data_folder()
{
    const DataFolderParts parts = data_folder_parts();
    std::filesystem::path folder = parts.root;
    if (parts.under_home)
        folder /= ".local/share";
    return folder / kDataFolderName;
}

}  // namespace korvane
