#include "engine/shared_library.h"

#include <dlfcn.h>

namespace korvane {

LoadedLibrary load_library(const char* soname, std::string_view what)
{
    LoadedLibrary library;
    // Lazy binding, as for the libraries linked with the program: a function
    // of theirs is looked up when first called, not all of them now.
    library.handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (library.handle == nullptr) {
        const char* why = dlerror();
        library.error = std::string(what) + ' ' + soname + " could not be loaded: " +
                        (why != nullptr ? why : "unknown error");
    }
    return library;
}

void* library_function(const LoadedLibrary& library, const char* name)
{
    return library.handle == nullptr ? nullptr : dlsym(library.handle, name);
}

}  // namespace korvane

