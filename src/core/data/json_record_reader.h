#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace korvane {

// The strict JSON reader that the catalog, the direct links and the settings
// file share. It reads straight into the records while the parser walks the
// text: a record type names its fields once, in a table of {key, field}, and
// the reader handles both record forms (an object of keys, or an array of
// values in field order), refuses a key that occurs twice in one record, and
// skips the value of any other key without building it. Reading is all or
// nothing: any error gives nullopt.
//
//   template <> struct JsonRecord<LinkRec> {
//       static constexpr std::array kFields = {json_field<&LinkRec::name>("name"),
//                                              json_field<&LinkRec::url>("url")};
//   };
//   std::optional<std::vector<LinkRec>> links = read_json<std::vector<LinkRec>>(text);
//
// Field types and what they accept: std::string a string; an integer type a
// number written without fraction or exponent that fits the type; bool true
// or false; std::optional<T> null (absent) or what T accepts; std::vector<T>
// an array of what T accepts; a record type its object or array form.

// How deeply arrays and objects may nest, skipped values included; deeper
// input is refused.
inline constexpr std::size_t kMaxJsonDepth = 128;

// One scalar value as the parser found it. Numbers keep the form they were
// written in, so that a reader can tell 128 from 128.0.
struct JsonScalar {
    enum class Type : std::uint8_t { Null, Boolean, Negative, Whole, Fraction, String };

    Type type = Type::Null;
    bool boolean = false;
    std::int64_t negative = 0;      // Negative: a whole number below 0
    std::uint64_t whole = 0;        // Whole: a whole number, 0 or above
    std::string* text = nullptr;    // String: the parser's text, free to be taken
};

enum class JsonContainerType : std::uint8_t { Array, Object };

class JsonContainer;

// Where the next value goes: refused, skipped unseen, or read by two
// functions over a target.
struct JsonSlot {
    enum class Kind : std::uint8_t { Refuse, Skip, Read };

    Kind kind = Kind::Refuse;
    void* target = nullptr;
    bool (*scalar)(void* target, JsonScalar& value) = nullptr;
    // The reader of the container's members, or null to refuse the container.
    std::unique_ptr<JsonContainer> (*open)(void* target, JsonContainerType type) = nullptr;
};

// Reads the members of one array or object.
class JsonContainer {
public:
    virtual ~JsonContainer() = default;
    // An object member's key, before its value; false refuses it.
    virtual bool key(std::string& key) = 0;
    // Where the next member's value goes.
    virtual JsonSlot next() = 0;
};

// Runs the parser over the text and hands the values to the root slot. False
// on anything that is not standard JSON (bytes that are not UTF-8, a
// byte-order mark, anything but white space after the value, nesting deeper
// than kMaxJsonDepth) and on any value a slot refuses.
bool read_json_into(std::string_view text, JsonSlot root);

// How values of type T are read; specialised below for every field type.
template <class T>
struct JsonRule;

// A record type opts in by specialising JsonRecord with its field table.
template <class R>
struct JsonRecord;

template <class R>
concept JsonRecordType = requires { JsonRecord<R>::kFields; };

template <class T>
JsonSlot json_slot(T& target)
{
    JsonSlot slot;
    slot.kind = JsonSlot::Kind::Read;
    slot.target = &target;
    slot.scalar = [](void* t, JsonScalar& value) { return JsonRule<T>::scalar(*static_cast<T*>(t), value); };
    slot.open = [](void* t, JsonContainerType type) { return JsonRule<T>::open(*static_cast<T*>(t), type); };
    return slot;
}

// One row of a record's field table: the key and where its value goes.
template <class R>
struct JsonField {
    std::string_view key;
    JsonSlot (*slot)(R& record);
};

namespace json_detail {

template <class>
struct MemberOf;
template <class C, class M>
struct MemberOf<M C::*> {
    using Record = C;
};

// Scalars only: every container is refused.
struct ScalarRule {
    template <class T>
    static std::unique_ptr<JsonContainer> open(T&, JsonContainerType) { return nullptr; }
};

template <class E>
class ListReader final : public JsonContainer {
public:
    explicit ListReader(std::vector<E>& out) : out_(out) {}
    bool key(std::string&) override { return false; }
    JsonSlot next() override
    {
        // The element stays in place while it is read: nothing is appended
        // until the next one.
        out_.emplace_back();
        return json_slot(out_.back());
    }

private:
    std::vector<E>& out_;
};

// The keys of one record object so far. A few are searched in a list; an
// object with many keys (only hostile input has them) moves to a hash set so
// that reading stays linear.
class SeenKeys {
public:
    // Takes the key; false when it was seen before.
    bool add(std::string& key);

private:
    std::vector<std::string> few_;
    std::unordered_set<std::string> many_;
};

template <class R>
class RecordReader final : public JsonContainer {
public:
    RecordReader(R& record, JsonContainerType type) : record_(record), object_(type == JsonContainerType::Object) {}

    bool key(std::string& key) override
    {
        field_ = nullptr;
        for (const JsonField<R>& f : JsonRecord<R>::kFields) {
            if (f.key == key) {
                field_ = &f;
                break;
            }
        }
        return seen_.add(key);
    }

    JsonSlot next() override
    {
        if (object_)
            return field_ != nullptr ? field_->slot(record_) : JsonSlot{JsonSlot::Kind::Skip};
        const auto& fields = JsonRecord<R>::kFields;
        if (index_ >= fields.size())
            return {};
        return fields[index_++].slot(record_);
    }

private:
    R& record_;
    bool object_;
    const JsonField<R>* field_ = nullptr;  // object form: the field of the last key, or null
    std::size_t index_ = 0;                // array form: the next value's field
    SeenKeys seen_;
};

}  // namespace json_detail

// The table row for a member: json_field<&Raw::id>("id").
template <auto Member>
constexpr auto json_field(std::string_view key)
{
    using R = typename json_detail::MemberOf<decltype(Member)>::Record;
    return JsonField<R>{key, [](R& record) { return json_slot(record.*Member); }};
}

template <>
struct JsonRule<std::string> : json_detail::ScalarRule {
    static bool scalar(std::string& out, JsonScalar& value)
    {
        if (value.type != JsonScalar::Type::String)
            return false;
        out = std::move(*value.text);
        return true;
    }
};

template <>
struct JsonRule<bool> : json_detail::ScalarRule {
    static bool scalar(bool& out, JsonScalar& value)
    {
        if (value.type != JsonScalar::Type::Boolean)
            return false;
        out = value.boolean;
        return true;
    }
};

template <std::integral T>
    requires(!std::same_as<T, bool>)
struct JsonRule<T> : json_detail::ScalarRule {
    static bool scalar(T& out, JsonScalar& value)
    {
        if (value.type == JsonScalar::Type::Negative && std::in_range<T>(value.negative)) {
            out = static_cast<T>(value.negative);
            return true;
        }
        if (value.type == JsonScalar::Type::Whole && std::in_range<T>(value.whole)) {
            out = static_cast<T>(value.whole);
            return true;
        }
        return false;
    }
};

template <class T>
struct JsonRule<std::optional<T>> : json_detail::ScalarRule {
    static bool scalar(std::optional<T>& out, JsonScalar& value)
    {
        if (value.type == JsonScalar::Type::Null) {
            out.reset();
            return true;
        }
        T v{};
        if (!JsonRule<T>::scalar(v, value))
            return false;
        out = std::move(v);
        return true;
    }
};

template <class E>
struct JsonRule<std::vector<E>> {
    static bool scalar(std::vector<E>&, JsonScalar&) { return false; }
    static std::unique_ptr<JsonContainer> open(std::vector<E>& out, JsonContainerType type)
    {
        if (type != JsonContainerType::Array)
            return nullptr;
        out.clear();
        return std::make_unique<json_detail::ListReader<E>>(out);
    }
};

template <JsonRecordType R>
struct JsonRule<R> {
    static bool scalar(R&, JsonScalar&) { return false; }
    static std::unique_ptr<JsonContainer> open(R& record, JsonContainerType type)
    {
        return std::make_unique<json_detail::RecordReader<R>>(record, type);
    }
};

// Reads the text as one value of type T, all or nothing.
template <class T>
std::optional<T> read_json(std::string_view text)
{
    T value{};
    if (!read_json_into(text, json_slot(value)))
        return std::nullopt;
    return value;
}

}  // namespace korvane
