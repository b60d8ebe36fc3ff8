// The catalog reader on any text: it either refuses the whole text or gives
// records, and whatever it accepts is standard JSON.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/data/catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto stations = korvane::parse_catalog(text);
    if (!stations.empty()) {
        const std::size_t open = text.find('[');
        const std::size_t close = text.rfind(']');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            __builtin_trap();
        if (!nlohmann::json::accept(text.substr(open, close + 1 - open)))
            __builtin_trap();
    }
    return 0;
}
