// The settings reader on any text: all or nothing, and whatever it accepts is
// written back by the settings writer as a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/data/saved.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto saved = korvane::read_saved(text);
    if (!saved) {
        if (!(korvane::parse_saved(text) == korvane::Saved{}))
            __builtin_trap();
        return 0;
    }
    // The writer stores every field; absent ones take the writer's defaults.
    korvane::Saved full = *saved;
    full.volume = full.volume.value_or(70);
    for (auto* setting : {&full.autostart, &full.autoplay, &full.resume, &full.shuffle, &full.skip})
        *setting = setting->value_or(false);
    const auto back = korvane::read_saved(korvane::saved_text(*saved));
    if (!back || !(*back == full))
        __builtin_trap();
    return 0;
}
