#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The Unicode scalar values of UTF-8 text; every invalid sequence counts as
// one U+FFFD.
std::vector<char32_t> utf8_scalars(std::string_view text);

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The text without leading and trailing Unicode white space (the characters
// with the White_Space property).
std::string_view trim_white_space(std::string_view text);

}  // namespace korvane
