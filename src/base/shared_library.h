#pragma once

#include <string>

namespace korvane {

// A shared library (a DLL on Windows) opened at run time: its handle, or
// (handle null) the system loader's account of why it could not be opened.
// A library once opened stays open for the rest of the process.
struct LoadedLibrary {
    void* handle = nullptr;
    std::string error;
};

// Opens the library at `path`, a full path in UTF-8. The failure text names
// the path and gives the loader's reason (for a library that is there but
// needs one that is missing, the loader names that one).
LoadedLibrary load_library(const std::string& path);

// The exported function `name` of `library`, or null when the library was
// not opened or does not export it.
void* library_function(const LoadedLibrary& library, const char* name);

// The running program's file as the system gives it, as UTF-8 text
// (unshowable characters replaced); empty when the system cannot say.
std::string running_program_path();

// The path of a file of the running program's own folder, in UTF-8; empty
// when the program's path cannot be had.
std::string beside_program(const std::string& file_name);

}  // namespace korvane
