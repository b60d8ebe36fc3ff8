#pragma once

#include "base/ascii.h"
#include "base/utf8_check.h"
#include "base/utf8_text.h"

#include <string>
#include <string_view>

namespace korvane {

// Plain text helpers for UTF-8 strings, shared by the readers, the
// classification and the list builder.

// Full Unicode case mapping, independent of any locale: one character may
// become several ("ß" upper-cases to "SS") and a final capital sigma
// lower-cases to "ς". The input must be valid UTF-8.
std::string unicode_lower(std::string_view text);
std::string unicode_upper(std::string_view text);

// Byte-wise substring test.
inline bool contains(std::string_view haystack, std::string_view needle)
{
    return haystack.find(needle) != std::string_view::npos;
}

}  // namespace korvane
