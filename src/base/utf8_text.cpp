/*
 * Decodes UTF-8 one scalar at a time with decode_one, which each public function here drives from
 * a byte offset, and re-encodes scalars with append_utf8. Invalid input never stops a scan: each
 * bad stretch becomes one U+FFFD, and the caller advances by the reported length. That length is
 * at least 1, so every loop ends. utf8_lossy and trim_white_space copy or slice valid bytes as
 * they are; only utf8_scalars yields code points.
 */
#include "base/utf8_text.h"

namespace korvane {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one scalar at text[i]; `len` is how many bytes it took (at least 1).
char32_t decode_one(std::string_view text, std::size_t i, std::size_t& len)
{
    const auto c = static_cast<unsigned char>(text[i]);
    len = 1;
    if (c < 0x80)
        return c;
    std::size_t need = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // C0 and C1 are left out because they could only start overlong two-byte forms, so the
    // two-byte case needs no range check later.
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        cp = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        need = 2;
        cp = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        return kReplacement;
    }
    std::size_t k = 1;
    // The loop also stops at the end of the text, so a truncated sequence is reported with the
    // bytes it did have.
    for (; k <= need && i + k < text.size(); ++k) {
        const auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0) != 0x80)
            break;
        cp = (cp << 6) | (cc & 0x3F);
        // Reject overlong forms, surrogates and values past U+10FFFF as soon
        // as the second byte shows them, so the bad prefix is one error.
        if (k == 1 && need >= 2) {
            // Shifts the bits gathered so far into place as if the missing continuation bits were
            // zero, which gives the smallest value the sequence could reach. For ED A0: cp = 0x360
            // and top = 0xD800, a surrogate, so the loop breaks with k = 1.
            const char32_t top = cp << (6 * (need - 1));
            if (top < min || top > 0x10FFFF || (top >= 0xD800 && top <= 0xDFFF))
                break;
        }
    }
    if (k <= need) {
        // For E4 B8 at the end of the text, k reaches 2, so both bytes become one U+FFFD.
        len = k;  // maximal invalid prefix
        return kReplacement;
    }
    len = need + 1;
    return cp;
}

void append_utf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool is_white_space(char32_t cp)
{
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

}  // namespace

std::vector<char32_t> utf8_scalars(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t len = 1;
        out.push_back(decode_one(text, i, len));
        i += len;
    }
    return out;
}

std::string utf8_lossy(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t len = 1;
        const char32_t cp = decode_one(bytes, i, len);
        // A real U+FFFD in the input (EF BF BD) decodes to the same value as an error; its length
        // of 3 tells the two apart, and both put the replacement's bytes in the output.
        if (cp == kReplacement && !(len == 3 && bytes.substr(i, 3) == "\xEF\xBF\xBD"))
            append_utf8(out, kReplacement);
        else
            out.append(bytes.substr(i, len));
        i += len;
    }
    return out;
}

std::string_view trim_white_space(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t len = 1;
        if (!is_white_space(decode_one(text, begin, len)))
            break;
        begin += len;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // The character that ends just before `end`.
        std::size_t start = end - 1;
        // Walks back over continuation bytes to a lead byte, never past `begin`. If decoding from
        // there does not end exactly at `end`, the tail is not one valid character and trimming
        // stops.
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        std::size_t len = 1;
        const char32_t cp = decode_one(text, start, len);
        if (start + len != end || !is_white_space(cp))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace korvane
