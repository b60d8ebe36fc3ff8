#include "core/data/json_record_reader.h"

#include "base/utf8_check.h"

#include <nlohmann/json.hpp>

namespace korvane {
namespace json_detail {

bool SeenKeys::add(std::string& key)
{
    constexpr std::size_t kListed = 16;
    if (few_.size() < kListed) {
        for (const std::string& k : few_) {
            if (k == key)
                return false;
        }
        few_.push_back(std::move(key));
        return true;
    }
    if (many_.empty())
        many_.insert(few_.begin(), few_.end());
    return many_.insert(std::move(key)).second;
}

}  // namespace json_detail

namespace {

using nlohmann::json;

// Takes the parser's events and hands each value to its slot. The open
// containers sit on a stack; a skipped container is only counted, so that a
// skipped value costs no memory however large it is.
class RecordSax {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit RecordSax(JsonSlot root) : root_(root) {}

    bool null() { return scalar(JsonScalar{}); }

    bool boolean(bool value)
    {
        JsonScalar v;
        v.type = JsonScalar::Type::Boolean;
        v.boolean = value;
        return scalar(v);
    }

    bool number_integer(number_integer_t value)
    {
        JsonScalar v;
        if (value < 0) {
            v.type = JsonScalar::Type::Negative;
            v.negative = value;
        } else {
            v.type = JsonScalar::Type::Whole;
            v.whole = static_cast<std::uint64_t>(value);
        }
        return scalar(v);
    }

    bool number_unsigned(number_unsigned_t value)
    {
        JsonScalar v;
        v.type = JsonScalar::Type::Whole;
        v.whole = value;
        return scalar(v);
    }

    bool number_float(number_float_t, const string_t&)
    {
        JsonScalar v;
        v.type = JsonScalar::Type::Fraction;
        return scalar(v);
    }

    bool string(string_t& value)
    {
        JsonScalar v;
        v.type = JsonScalar::Type::String;
        v.text = &value;
        return scalar(v);
    }

    bool binary(binary_t&) { return false; }

    bool start_object(std::size_t) { return open(JsonContainerType::Object); }
    bool start_array(std::size_t) { return open(JsonContainerType::Array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& value)
    {
        if (skipped_depth_ > 0)
            return true;
        return open_.back()->key(value);
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    JsonSlot next_slot()
    {
        if (open_.empty()) {
            if (root_taken_)
                return {};
            root_taken_ = true;
            return root_;
        }
        return open_.back()->next();
    }

    bool scalar(JsonScalar value)
    {
        if (skipped_depth_ > 0)
            return true;
        const JsonSlot slot = next_slot();
        if (slot.kind != JsonSlot::Kind::Read)
            return slot.kind == JsonSlot::Kind::Skip;
        return slot.scalar(slot.target, value);
    }

    bool open(JsonContainerType type)
    {
        if (open_.size() + skipped_depth_ >= kMaxJsonDepth)
            return false;
        if (skipped_depth_ > 0) {
            ++skipped_depth_;
            return true;
        }
        const JsonSlot slot = next_slot();
        if (slot.kind == JsonSlot::Kind::Skip) {
            skipped_depth_ = 1;
            return true;
        }
        auto container = slot.kind == JsonSlot::Kind::Read ? slot.open(slot.target, type) : nullptr;
        if (!container)
            return false;
        open_.push_back(std::move(container));
        return true;
    }

    bool close()
    {
        if (skipped_depth_ > 0)
            --skipped_depth_;
        else
            open_.pop_back();
        return true;
    }

    JsonSlot root_;
    bool root_taken_ = false;
    std::vector<std::unique_ptr<JsonContainer>> open_;  // the containers being read, outermost first
    std::size_t skipped_depth_ = 0;                     // how deep inside a skipped value, 0 outside
};

}  // namespace

bool read_json_into(std::string_view text, JsonSlot root)
{
    // The parser would skip a byte-order mark; here it is an error, as is any
    // byte that is not UTF-8 (also outside strings).
    if (text.starts_with("\xEF\xBB\xBF") || !is_valid_utf8(text))
        return false;
    RecordSax sax(root);
    return json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json,
                           /*strict=*/true, /*ignore_comments=*/false);
}

}  // namespace korvane
