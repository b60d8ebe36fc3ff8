/*
 * Builds, compares and parses the text of the start-with-Windows value that both platform stores
 * keep. sync_autostart computes the wanted text, reads the current one through the store, and
 * writes or removes only when they differ, logging each write and removal. The reg helpers build
 * argument lists and a quoted Windows command line, and parse_reg_query_output reads the value
 * back out of reg's printout. The desktop-entry helpers turn the value into an Exec line and back,
 * so a value read from the XDG store can be compared with the wanted text.
 */
#include "core/platform/autostart.h"

#include "base/log.h"
#include "base/utf8_text.h"

namespace korvane {
namespace {

// Cuts the first line (LF or CRLF ended) off `rest` and returns it.
std::string_view take_line(std::string_view& rest)
{
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // With no newline left, end is npos: the line is the whole remainder and rest becomes empty,
    // which ends the callers' loops.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Drops the CR of a CRLF ending, so "a\r\nb" gives "a" and then "b".
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

}  // namespace

std::string wanted_autostart_text(std::string_view program_path, bool autoplay)
{
    // The path is quoted even when it holds no space, so C:\K\k.exe with autoplay gives
    // "C:\K\k.exe" --autoplay; sync_autostart compares this exact text with the stored one.
    std::string text = "\"";
    text += program_path;
    text += '"';
    if (autoplay)
        text += " --autoplay";
    return text;
}

std::optional<std::string> query_autostart(AutostartStore& store)
{
    return store.query();
}

void sync_autostart(AutostartStore& store, std::string_view program_path, bool autostart,
                    bool autoplay)
{
    const std::string wanted = wanted_autostart_text(program_path, autoplay);
    const std::optional<std::string> current = query_autostart(store);
    if (autostart) {
        // Already the exact wanted text: no write and no log. Any other value, such as an older
        // path or a missing flag, is overwritten.
        if (current && *current == wanted)
            return;
        const bool ok = store.add(wanted);
        log_line(std::string("开机自启写入 ") + (ok ? "true" : "false") + " " + wanted);
    } else {
        // None means absent or unreadable, so there is nothing to remove; a present but empty
        // value is still removed.
        if (!current)
            return;
        const bool ok = store.remove();
        log_line(std::string("开机自启移除 ") + (ok ? "true" : "false"));
    }
}

// --- reg ---

std::vector<std::string> reg_query_args()
{
    return {"query", std::string(kRunKey), "/v", std::string(kRunValueName)};
}

std::vector<std::string> reg_add_args(std::string_view value)
{
    // /f lets reg overwrite an existing value without asking for confirmation.
    return {"add", std::string(kRunKey), "/v", std::string(kRunValueName), "/t", "REG_SZ",
            "/d", std::string(value), "/f"};
}

std::vector<std::string> reg_delete_args()
{
    return {"delete", std::string(kRunKey), "/v", std::string(kRunValueName), "/f"};
}

std::string quote_windows_arg(std::string_view arg)
{
    // An argument with no blank, tab, newline, vertical tab or quote goes as it is; an empty one
    // still gets quotes, so it is not lost.
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos)
        return std::string(arg);
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        // Backslashes are only counted until the next character shows whether they stand before a
        // quote.
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Backslashes before a quote are doubled, and the quote escaped.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            // Before any other character, backslashes stay literal, as in C:\my dir.
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // Backslashes before the closing quote are doubled.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::string windows_command_line(std::string_view program, const std::vector<std::string>& args)
{
    // The program path is quoted the same way, so a system folder with spaces stays one argument.
    std::string line = quote_windows_arg(program);
    for (const std::string& arg : args) {
        line += ' ';
        line += quote_windows_arg(arg);
    }
    return line;
}

std::string parse_reg_query_output(std::string_view output)
{
    const std::string text = utf8_lossy(output);
    std::string_view rest = text;
    while (!rest.empty()) {
        std::string_view line = take_line(rest);
        // The first line holding REG_SZ wins. The six letters are skipped and the rest trimmed:
        // "KORVANE    REG_SZ    "C:\k.exe" --autoplay" gives "C:\k.exe" --autoplay.
        const std::size_t at = line.find("REG_SZ");
        if (at != std::string_view::npos)
            return std::string(trim_white_space(line.substr(at + 6)));
    }
    // With no REG_SZ line the text is empty, and the Windows store still reports it as a present
    // value.
    return {};
}

// --- XDG desktop entry ---

namespace {

bool reserved_in_quotes(char c)
{
    // These characters keep a special meaning inside the double quotes of an Exec value, so
    // desktop_exec_from_value puts a backslash before them.
    return c == '"' || c == '`' || c == '$' || c == '\\';
}

}  // namespace

std::string desktop_exec_from_value(std::string_view value)
{
    // The value is a quoted program path and its arguments. Inside the quotes
    // the characters the launcher would take as syntax are escaped, so a
    // path holding them still names the same file.
    std::string exec;
    const std::size_t close = value.rfind('"');
    // Escaping happens only when the value starts with a quote and has a later closing one; close
    // > 0 rules out a lone leading quote.
    if (value.starts_with('"') && close > 0 && close != std::string_view::npos) {
        exec += '"';
        for (char c : value.substr(1, close - 1)) {
            if (reserved_in_quotes(c))
                exec += '\\';
            exec += c;
        }
        exec += '"';
        // Text after the closing quote, such as --autoplay, is copied without escapes.
        exec += value.substr(close + 1);
    } else {
        exec = value;
    }
    // A literal per cent sign is written twice (field codes start with one);
    // then the escapes of a desktop-entry string keep it on one line.
    std::string out;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        switch (c) {
        // Example: "/opt/k 100%" --autoplay gives "/opt/k 100%%" --autoplay.
        case '%': out += "%%"; break;
        // A backslash added by the first pass is doubled too, so "/a$b" becomes "/a\$b" and then
        // "/a\\$b".
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        // Only a space at the very start becomes \s; any later space stays as it is.
        case ' ': out += i == 0 ? "\\s" : " "; break;
        default: out += c;
        }
    }
    return out;
}

std::string value_from_desktop_exec(std::string_view exec)
{
    // Undo the string escapes and the doubled per cent signs.
    std::string plain;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // A backslash before s, n, t, r or another backslash is one escape; any other backslash,
        // or a trailing one, is kept.
        if (c == '\\' && i + 1 < exec.size()) {
            const char n = exec[i + 1];
            const char* repl = n == 's' ? " " : n == 'n' ? "\n" : n == 't' ? "\t" : n == 'r' ? "\r"
                             : n == '\\' ? "\\" : nullptr;
            if (repl != nullptr) {
                plain += repl;
                ++i;
                continue;
            }
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            plain += '%';
            ++i;
            continue;
        }
        plain += c;
    }
    // Undo the escapes inside quoted arguments; the quotes themselves stay.
    std::string value;
    bool quoted = false;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        // Inside quotes, a backslash before a reserved character is dropped and the character
        // kept, so "/a\$b" gives back "/a$b".
        if (quoted && c == '\\' && i + 1 < plain.size() && reserved_in_quotes(plain[i + 1])) {
            value += plain[++i];
            continue;
        }
        // An escaped quote is consumed by the check above, so it never flips the quoted state.
        if (c == '"')
            quoted = !quoted;
        value += c;
    }
    return value;
}

std::string autostart_desktop_entry(std::string_view value)
{
    return "[Desktop Entry]\nType=Application\nName=KORVANE\nExec=" + desktop_exec_from_value(value) +
           "\n";
}

std::string desktop_entry_exec_value(std::string_view entry)
{
    // Keys count only under the [Desktop Entry] group; any other group header turns this off until
    // that header comes again.
    bool in_main_group = false;
    std::string_view rest = entry;
    while (!rest.empty()) {
        std::string_view line = take_line(rest);
        if (line.starts_with('[')) {
            in_main_group = line == "[Desktop Entry]";
            continue;
        }
        if (!in_main_group)
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, eq);
        // Blanks on either side of = are dropped, so "Exec = x" matches too.
        while (key.ends_with(' ') || key.ends_with('\t'))
            key.remove_suffix(1);
        if (key != "Exec")
            continue;
        std::string_view value = line.substr(eq + 1);
        while (value.starts_with(' ') || value.starts_with('\t'))
            value.remove_prefix(1);
        // The first Exec of the main group wins; later ones are never read.
        return value_from_desktop_exec(value);
    }
    return {};
}

}  // namespace korvane
