#pragma once

#include <filesystem>

namespace korvane {

// The folder that holds the log and the settings file. LOCALAPPDATA wins when
// it is set (an empty value is used as it is, which leaves the folder relative
// to the working folder) unless its value is not valid Unicode; otherwise
// $XDG_DATA_HOME or ~/.local/share on Linux, "." as the last resort (on
// Windows at once); then "KORVANE Native". Read anew on every call.
std::filesystem::path data_folder();

// The same rule without building a path, for the POSIX fatal-signal handler,
// which may not allocate: the data folder is root, then ".local/share" when
// under_home, then "KORVANE Native" (an empty root adds no separator).
struct DataFolderParts {
    const char* root;
    bool under_home;
};
DataFolderParts data_folder_parts();

// The data folder's own name.
inline constexpr const char* kDataFolderName = "KORVANE Native";

}  // namespace korvane
