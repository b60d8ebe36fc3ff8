/*
 * Runs ICU's UTF-8 case mapping with the root locale, streaming the result into a std::string
 * through a byte sink.
 */
#include "core/text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>

#include <cstdint>

namespace korvane {
std::string unicode_lower(std::string_view text)
{
    std::string out;
    // Reserving the input size is only a guess, because mapped text can be longer or shorter.
    out.reserve(text.size());
    icu::StringByteSink<std::string> sink(&out);
    // ICU functions do nothing unless the error code starts at U_ZERO_ERROR.
    UErrorCode error = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())),
                              sink, nullptr, error);
    return out;
}

std::string unicode_upper(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode error = U_ZERO_ERROR;
    icu::CaseMap::utf8ToUpper("", 0, icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())),
                              sink, nullptr, error);
    return out;
}

}  // namespace korvane
