#include "core/data/json_value.h"

#include "base/utf8_check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace korvane {
namespace {

using nlohmann::json;

// Builds the tree from the parser's events. Every container under
// construction sits on the stack; a value is added to the innermost one.
class TreeBuilder {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    bool null() { return add(JsonValue{}); }

    bool boolean(bool value)
    {
        JsonValue v;
        v.type = JsonValue::Type::Boolean;
        v.boolean = value;
        return add(std::move(v));
    }

    bool number_integer(number_integer_t value)
    {
        JsonValue v;
        if (value < 0) {
            v.type = JsonValue::Type::Negative;
            v.negative = value;
        } else {
            v.type = JsonValue::Type::Whole;
            v.whole = static_cast<std::uint64_t>(value);
        }
        return add(std::move(v));
    }

    bool number_unsigned(number_unsigned_t value)
    {
        JsonValue v;
        v.type = JsonValue::Type::Whole;
        v.whole = value;
        return add(std::move(v));
    }

    bool number_float(number_float_t, const string_t&)
    {
        JsonValue v;
        v.type = JsonValue::Type::Fraction;
        return add(std::move(v));
    }

    bool string(string_t& value)
    {
        JsonValue v;
        v.type = JsonValue::Type::String;
        v.text = std::move(value);
        return add(std::move(v));
    }

    bool binary(binary_t&) { return false; }

    bool start_object(std::size_t) { return open(JsonValue::Type::Object); }

    bool key(string_t& value)
    {
        JsonValue& object = *stack_.back();
        object.keys.push_back(std::move(value));
        return true;
    }

    bool end_object()
    {
        stack_.pop_back();
        return true;
    }

    bool start_array(std::size_t) { return open(JsonValue::Type::Array); }

    bool end_array()
    {
        stack_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    std::optional<JsonValue> take()
    {
        if (!done_ || !stack_.empty())
            return std::nullopt;
        return std::move(root_);
    }

private:
    // Places a finished scalar, or a new empty container, and returns where
    // it now lives.
    JsonValue* place(JsonValue v)
    {
        if (stack_.empty()) {
            if (done_)
                return nullptr;
            done_ = true;
            root_ = std::move(v);
            return &root_;
        }
        JsonValue& parent = *stack_.back();
        parent.items.push_back(std::move(v));
        return &parent.items.back();
    }

    bool add(JsonValue v) { return place(std::move(v)) != nullptr; }

    bool open(JsonValue::Type type)
    {
        if (stack_.size() >= kMaxJsonDepth)
            return false;
        JsonValue v;
        v.type = type;
        JsonValue* where = place(std::move(v));
        if (where == nullptr)
            return false;
        stack_.push_back(where);
        return true;
    }

    JsonValue root_;
    bool done_ = false;
    // Containers under construction, outermost first. A pointer stays valid
    // because only the innermost container ever grows.
    std::vector<JsonValue*> stack_;
};

}  // namespace

bool JsonValue::has_repeated_key() const
{
    const std::size_t n = keys.size();
    if (n <= 16) {
        for (std::size_t i = 1; i < n; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (keys[i] == keys[j])
                    return true;
            }
        }
        return false;
    }
    std::vector<std::string_view> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

std::optional<std::int64_t> JsonValue::as_int64() const
{
    if (type == Type::Negative)
        return negative;
    if (type == Type::Whole && whole <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(whole);
    return std::nullopt;
}

std::optional<std::uint64_t> JsonValue::as_uint64() const
{
    if (type == Type::Whole)
        return whole;
    return std::nullopt;
}

std::optional<JsonValue> parse_json_strict(std::string_view text)
{
    // The parser would skip a byte-order mark; here it is an error, as is any
    // byte that is not UTF-8 (also outside strings).
    if (text.starts_with("\xEF\xBB\xBF") || !is_valid_utf8(text))
        return std::nullopt;
    TreeBuilder builder;
    const bool ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json,
                                    /*strict=*/true, /*ignore_comments=*/false);
    if (!ok)
        return std::nullopt;
    return builder.take();
}

}  // namespace korvane
