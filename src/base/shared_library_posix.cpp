#include "base/shared_library.h"

#include "base/utf8_text.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace korvane {
namespace {

std::string dlerror_text()
{
    const char* why = dlerror();
    return why != nullptr ? why : "unknown error";
}

}  // namespace

LoadedLibrary load_library(const std::string& path)
{
    LoadedLibrary library;
    // Lazy binding, as for the libraries linked with a program: a function
    // is looked up when it is first called, not all of them now. Local, so
    // that its symbols serve only what it links.
    library.handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library.handle == nullptr) {
        const std::string why = dlerror_text();
        // The loader names the file it could not open: the library itself,
        // or a library it needs.
        library.error = why.starts_with(path) ? why : path + ": " + why;
    }
    return library;
}

void* library_function(const LoadedLibrary& library, const char* name)
{
    return library.handle == nullptr ? nullptr : dlsym(library.handle, name);
}

std::string running_program_path()
{
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return utf8_lossy(program.native());
}

std::string beside_program(const std::string& file_name)
{
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return (program.parent_path() / file_name).string();
}

}  // namespace korvane
