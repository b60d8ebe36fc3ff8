#pragma once

#include <string>
#include <string_view>

namespace korvane {

// A shared library opened at run time: its handle, or (handle null) the text
// that says which library could not be loaded and why.
struct LoadedLibrary {
    void* handle = nullptr;
    std::string error;
};

// Opens `soname`; `what` names the library in the failure text ("the network
// library libcurl.so.4 could not be loaded: <the loader's reason>"). The
// libraries the engine opens on first use (net/curl_library.cpp,
// output/sdl_library.cpp) come through here.
LoadedLibrary load_library(const char* soname, std::string_view what);

// The function `name` of `library`, or null when the library or the function
// is not there.
void* library_function(const LoadedLibrary& library, const char* name);

}  // namespace korvane
