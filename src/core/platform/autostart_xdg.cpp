// The start-with-Windows value on desktops that follow the XDG autostart
// rules: an entry korvane.desktop in $XDG_CONFIG_HOME/autostart (by default
// ~/.config/autostart) whose Exec line is the value's text.
#include "core/platform/autostart.h"
#include "base/utf8_text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> autostart_entry_path()
{
    // A relative XDG_CONFIG_HOME is not valid and is ignored, as the rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (config != nullptr && *config != '\0' && fs::path(config).is_absolute()) {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0')
            return std::nullopt;
        base = fs::path(home) / ".config";
    }
    return base / "autostart" / "korvane.desktop";
}

class XdgAutostartStore final : public AutostartStore {
public:
    std::optional<std::string> query() override
    {
        const auto path = autostart_entry_path();
        if (!path)
            return std::nullopt;
        std::ifstream in(*path, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad())
            return std::nullopt;
        return desktop_entry_exec_value(utf8_lossy(text.str()));
    }

    bool add(const std::string& value) override
    {
        const auto path = autostart_entry_path();
        if (!path)
            return false;
        std::error_code ec;
        fs::create_directories(path->parent_path(), ec);
        if (ec)
            return false;
        // Written beside the entry and renamed over it, so a cut-short write
        // never leaves a broken entry behind.
        fs::path temp = *path;
        temp += ".tmp-" + std::to_string(::getpid());
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << autostart_desktop_entry(value);
            out.close();
            if (!out) {
                fs::remove(temp, ec);
                return false;
            }
        }
        fs::rename(temp, *path, ec);
        if (ec) {
            fs::remove(temp, ec);
            return false;
        }
        return true;
    }

    bool remove() override
    {
        const auto path = autostart_entry_path();
        if (!path)
            return false;
        std::error_code ec;
        return fs::remove(*path, ec) && !ec;
    }
};

}  // namespace

std::unique_ptr<AutostartStore> make_autostart_store()
{
    return std::make_unique<XdgAutostartStore>();
}

}  // namespace korvane
