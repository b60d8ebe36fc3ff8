// Engine modules the program must not use, for the loader's tests: each is
// built from this file with its own definitions.
//   KORVANE_UNFIT_INTERFACE  the interface version it exports; without it,
//                            it exports none
//   KORVANE_UNFIT_THROWS     its entry throws instead of returning null
#include "app/engine_module.h"

#include <cstdint>
#include <stdexcept>

#if defined(_WIN32)
#define KORVANE_UNFIT_EXPORT __declspec(dllexport)
#else
#define KORVANE_UNFIT_EXPORT __attribute__((visibility("default")))
#endif

#if defined(KORVANE_UNFIT_INTERFACE)
extern "C" KORVANE_UNFIT_EXPORT std::int32_t korvane_engine_interface()
{
    return KORVANE_UNFIT_INTERFACE;
}
#endif

extern "C" KORVANE_UNFIT_EXPORT korvane::PlaybackControl* korvane_engine_start()
{
#if defined(KORVANE_UNFIT_THROWS)
    throw std::runtime_error("the output could not be made");
#else
    return nullptr;
#endif
}
