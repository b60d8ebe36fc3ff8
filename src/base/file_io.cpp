/*
 * Replaces a file in one step by writing a per-process temporary file beside the final link target
 * and then renaming it into place.
 */
#include "base/file_io.h"

#include "base/file_io_platform.h"

#include <system_error>

namespace korvane {

bool write_file_replacing(const std::filesystem::path& path, std::string_view text)
{
    const std::filesystem::path target = final_link_target(path);
    std::filesystem::path temp = target;
    temp += std::string(kTempFileMarker) + process_tag();
    std::error_code ec;
    // After a failed write or replace the temporary file is removed, and any error from that
    // removal is ignored.
    if (!write_and_sync(temp, text) || !replace_file(temp, target)) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace korvane
