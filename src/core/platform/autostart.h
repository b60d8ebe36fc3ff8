#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Where the start-with-Windows value lives: the "KORVANE" value of the user's
// Run key on Windows, an XDG autostart entry elsewhere. Every operation runs
// synchronously on the UI thread.
class AutostartStore {
public:
    virtual ~AutostartStore() = default;

    // The value's text when it exists (possibly empty), none when it does not
    // or cannot be read.
    virtual std::optional<std::string> query() = 0;
    // Writes the value; whether that succeeded.
    virtual bool add(const std::string& value) = 0;
    // Removes the value; whether that succeeded.
    virtual bool remove() = 0;
};

// The store of this platform.
std::unique_ptr<AutostartStore> make_autostart_store();

// The quoted program path, with " --autoplay" when play on launch is on.
std::string wanted_autostart_text(std::string_view program_path, bool autoplay);

std::optional<std::string> query_autostart(AutostartStore& store);

// Brings the stored value in line with the two settings, logging every write
// ("开机自启写入 …") and removal ("开机自启移除 …").
void sync_autostart(AutostartStore& store, std::string_view program_path, bool autostart,
                    bool autoplay);

// --- the Windows `reg` runs, kept as plain functions so they can be checked anywhere ---

inline constexpr std::string_view kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kRunValueName = "KORVANE";

std::vector<std::string> reg_query_args();
std::vector<std::string> reg_add_args(std::string_view value);
std::vector<std::string> reg_delete_args();

// One argument quoted so that the Windows command-line parser gives it back
// unchanged.
std::string quote_windows_arg(std::string_view arg);
// The whole command line: the program, then every argument, joined by spaces.
std::string windows_command_line(std::string_view program, const std::vector<std::string>& args);

// The value text in what `reg query` printed (as UTF-8; the Windows store
// decodes reg's code page first): after the first "REG_SZ" of the first line
// holding it, trimmed; empty when no line holds it.
std::string parse_reg_query_output(std::string_view output);

// --- the XDG autostart entry ---

// The Exec line's value for a start-with-Windows text, and back.
std::string desktop_exec_from_value(std::string_view value);
std::string value_from_desktop_exec(std::string_view exec);

// The whole korvane.desktop file for a value text.
std::string autostart_desktop_entry(std::string_view value);
// The Exec value of a desktop entry (decoded), empty when there is none.
std::string desktop_entry_exec_value(std::string_view entry);

}  // namespace korvane
