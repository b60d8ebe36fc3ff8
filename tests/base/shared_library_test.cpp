// Opening a library by its full path, on every platform the same.
#include "base/shared_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SharedLibrary, ALibraryBesideTheProgramOpensAndGivesItsFunctions)
{
    // beside_program joins a bare file name to the folder of the running test program. The result
    // must differ from its input, so the load below goes by a full path and not by the system's
    // library search.
    const std::string path = korvane::beside_program(KORVANE_PROBE_LIBRARY);
    ASSERT_NE(path, KORVANE_PROBE_LIBRARY);
    const korvane::LoadedLibrary library = korvane::load_library(path);
    // The loader's error text is streamed into the failure message, so a load that fails shows its
    // reason.
    ASSERT_NE(library.handle, nullptr) << library.error;
    EXPECT_EQ(library.error, "");
    using Answer = int (*)();
    // library_function gives back an untyped address; it is cast to the probe's exported
    // signature, which takes nothing and returns 42.
    const auto answer = reinterpret_cast<Answer>(korvane::library_function(library, "korvane_probe_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(korvane::library_function(library, "korvane_no_such_function"), nullptr);
}

TEST(SharedLibrary, AMissingLibraryGivesTheTextNamingItAndTheLoadersReason)
{
    const std::string path = korvane::beside_program("korvane-no-such-library.so");
    const korvane::LoadedLibrary missing = korvane::load_library(path);
    EXPECT_EQ(missing.handle, nullptr);
    // The error must begin with the full path and ": ", and the next check requires more text
    // after that: the loader's own reason.
    ASSERT_TRUE(missing.error.starts_with(path + ": ")) << missing.error;
    EXPECT_GT(missing.error.size(), path.size() + 2) << missing.error;
    // Looking up a function in a library that never opened gives null, not a crash.
    EXPECT_EQ(korvane::library_function(missing, "korvane_probe_answer"), nullptr);
}

}  // namespace
