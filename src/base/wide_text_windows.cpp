/*
 * Converts between UTF-8 and the UTF-16 and code pages of Windows. Each conversion calls the Win32
 * function twice: first with no buffer to get the needed length, then to fill a string of exactly
 * that length. Where Windows would otherwise see bad UTF-8, the bytes pass through utf8_lossy
 * first.
 */
#include "base/wide_text.h"

#include "base/utf8_text.h"

#include <windows.h>

namespace korvane {

std::wstring utf16_from_utf8(std::string_view text)
{
    if (text.empty())
        return {};
    // Cleaning the input first means the Windows call only ever sees valid UTF-8.
    const std::string valid = utf8_lossy(text);
    const int n = MultiByteToWideChar(CP_UTF8, 0, valid.data(), static_cast<int>(valid.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, valid.data(), static_cast<int>(valid.size()), out.data(), n);
    return out;
}

std::string utf8_from_utf16(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

bool is_valid_utf16(std::wstring_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // A high surrogate is valid only when a low one follows it. The pair is skipped together,
        // so a low surrogate reached on its own is unpaired.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

std::string utf8_from_code_page(std::string_view bytes, unsigned code_page)
{
    if (bytes.empty())
        return {};
    if (code_page == CP_UTF8)
        return utf8_lossy(bytes);
    const int n = MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    // When the call rejects the code page, the length is zero or less, and the bytes are read as
    // UTF-8 instead.
    if (n <= 0)
        return utf8_lossy(bytes);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return utf8_from_utf16(wide);
}

}  // namespace korvane
