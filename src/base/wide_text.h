#pragma once

// Conversions between the system's UTF-8 text and the UTF-16 text and code
// pages of the Windows interfaces. Windows builds only.

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// UTF-16 for UTF-8 text; every invalid sequence becomes U+FFFD.
std::wstring utf16_from_utf8(std::string_view text);

// UTF-8 for UTF-16 text; every unpaired surrogate becomes U+FFFD.
std::string utf8_from_utf16(std::wstring_view text);

// Whether the UTF-16 text is valid Unicode (no unpaired surrogate).
bool is_valid_utf16(std::wstring_view text);

// UTF-8 for bytes in the given Windows code page (CP_UTF8 included);
// sequences the code page does not define become U+FFFD.
std::string utf8_from_code_page(std::string_view bytes, unsigned code_page);

}  // namespace korvane
