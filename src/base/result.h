#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace korvane {

// The text of a failed operation: what the log records.
struct Failure {
    std::string text;
};

// A value, or the failure text of the operation that should have made it.
// Operations that make no value name what their success means with an empty
// type of their own (a playback's quiet end, a decoded segment), so that
// each outcome reads as one thing.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : value_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return value_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() { return std::get<0>(value_); }
    const T& value() const { return std::get<0>(value_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only for a failed result.
    const std::string& error() const { return std::get<1>(value_).text; }
    // The failure text, or none for a value.
    std::optional<std::string> failure() const
    {
        return ok() ? std::nullopt : std::optional<std::string>(error());
    }

private:
    std::variant<T, Failure> value_;
};

}  // namespace korvane
