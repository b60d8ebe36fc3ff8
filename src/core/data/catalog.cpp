#include "core/data/catalog.h"

#include "core/data/json_record_reader.h"

#include <array>

namespace korvane {

// Raw's fields in their order, which is also the order of the array form.
template <>
struct JsonRecord<Raw> {
    static constexpr std::array kFields = {
        json_field<&Raw::id>("id"),
        json_field<&Raw::name>("name"),
        json_field<&Raw::url>("url"),
        json_field<&Raw::urlResolved>("urlResolved"),
        json_field<&Raw::tags>("tags"),
        json_field<&Raw::state>("state"),
        json_field<&Raw::codec>("codec"),
        json_field<&Raw::bitrate>("bitrate"),
        json_field<&Raw::hls>("hls"),
        json_field<&Raw::votes>("votes"),
    };
};

namespace {

// The part of the text from its first "[" to its last "]", each end falling
// back to the text's own end when the bracket is missing.
std::string_view cut_array(std::string_view text)
{
    const std::size_t open = text.find('[');
    const std::size_t begin = open == std::string_view::npos ? 0 : open;
    const std::size_t close = text.rfind(']');
    const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
    if (end < begin)
        return {};  // the last "]" lies before the first "[": nothing to read
    return text.substr(begin, end - begin);
}

}  // namespace

std::vector<Raw> parse_catalog(std::string_view text)
{
    return read_json<std::vector<Raw>>(cut_array(text)).value_or(std::vector<Raw>{});
}

}  // namespace korvane
