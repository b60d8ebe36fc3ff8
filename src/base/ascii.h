#pragma once

#include <string>
#include <string_view>

namespace korvane {

// ASCII case helpers: only the letters A to Z are mapped, every other byte
// (and so every byte of a multi-byte UTF-8 sequence) stays as it is. For
// protocol tokens, URLs and table keys; user text takes the full Unicode
// mapping of the core's text helpers.

constexpr char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lower(std::string_view text);
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace korvane
