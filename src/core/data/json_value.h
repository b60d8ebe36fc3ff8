#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// One JSON value as the strict reader found it. Objects keep their members in
// text order; numbers keep the form they were written in, so that a reader
// can tell 128 from 128.0.
struct JsonValue {
    enum class Type : std::uint8_t { Null, Boolean, Negative, Whole, Fraction, String, Array, Object };

    Type type = Type::Null;
    bool boolean = false;
    std::int64_t negative = 0;    // Negative: a whole number below 0
    std::uint64_t whole = 0;      // Whole: a whole number, 0 or above
    std::string text;             // String
    std::vector<JsonValue> items; // Array elements, or Object member values
    std::vector<std::string> keys;  // Object member keys, parallel to items

    bool is_null() const { return type == Type::Null; }
    bool is_array() const { return type == Type::Array; }
    bool is_object() const { return type == Type::Object; }

    // Whether an object names one key twice. The reader keeps repeated keys,
    // so that a record reader can refuse them while a skipped value may
    // hold anything.
    bool has_repeated_key() const;

    // The number when it is written without fraction or exponent and fits.
    std::optional<std::int64_t> as_int64() const;
    std::optional<std::uint64_t> as_uint64() const;
};

// How deeply arrays and objects may nest; deeper input is refused.
inline constexpr std::size_t kMaxJsonDepth = 128;

// Reads exactly one JSON value from the text. Fails (nullopt) on anything
// that is not standard JSON: bytes that are not UTF-8, a byte-order mark,
// anything but white space after the value, or nesting deeper than
// kMaxJsonDepth.
std::optional<JsonValue> parse_json_strict(std::string_view text);

}  // namespace korvane
