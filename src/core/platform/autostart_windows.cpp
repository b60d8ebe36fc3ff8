// The start-with-Windows value in the user's Run key, through the system's
// reg program: started without a window, its output captured, its exit
// status read.
#include "core/platform/autostart.h"
#include "base/wide_text.h"

#include <windows.h>

namespace korvane {
namespace {

// reg.exe from the system folder by its full path, so that no reg.exe in the
// working folder or on PATH can stand in for it.
std::wstring reg_program()
{
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return L"reg.exe";
    return std::wstring(dir, n) + L"\\reg.exe";
}

struct RegRun {
    bool started = false;
    DWORD exit_code = 1;
    std::string output;
};

RegRun run_reg_capture(const std::vector<std::string>& args)
{
    RegRun run;
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &sa, 0))
        return run;
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    // Standard input is empty; standard error is taken and dropped, so only
    // what reg prints on standard output is parsed.
    HANDLE null_in = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &sa, OPEN_EXISTING, 0, nullptr);

    const std::wstring program = reg_program();
    std::wstring command = utf16_from_utf8(windows_command_line(utf8_from_utf16(program), args));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = null_in;
    si.hStdOutput = write_end;
    si.hStdError = null_in;
    PROCESS_INFORMATION pi{};
    const BOOL ok = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                   CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    CloseHandle(write_end);
    if (null_in != INVALID_HANDLE_VALUE)
        CloseHandle(null_in);
    if (!ok) {
        CloseHandle(read_end);
        return run;
    }
    run.started = true;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0)
        run.output.append(buffer, got);
    CloseHandle(read_end);
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &run.exit_code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return run;
}

bool run_reg(const std::vector<std::string>& args)
{
    const RegRun run = run_reg_capture(args);
    return run.started && run.exit_code == 0;
}

class RegAutostartStore final : public AutostartStore {
public:
    std::optional<std::string> query() override
    {
        const RegRun run = run_reg_capture(reg_query_args());
        if (!run.started || run.exit_code != 0)
            return std::nullopt;
        // reg writes to a pipe in the console's code page (the OEM code
        // page: 936 on a Chinese system, 65001 where UTF-8 is chosen), not
        // in UTF-8.
        return parse_reg_query_output(utf8_from_code_page(run.output, GetOEMCP()));
    }
    bool add(const std::string& value) override { return run_reg(reg_add_args(value)); }
    bool remove() override { return run_reg(reg_delete_args()); }
};

}  // namespace

std::unique_ptr<AutostartStore> make_autostart_store()
{
    return std::make_unique<RegAutostartStore>();
}

}  // namespace korvane
