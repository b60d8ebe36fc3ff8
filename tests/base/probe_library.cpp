// A library for the loader's tests, built beside them: one exported function.
#if defined(_WIN32)
#define KORVANE_PROBE_EXPORT __declspec(dllexport)
#else
#define KORVANE_PROBE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" KORVANE_PROBE_EXPORT int korvane_probe_answer()
{
    return 42;
}
