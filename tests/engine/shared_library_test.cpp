#include "engine/shared_library.h"

#include <gtest/gtest.h>

namespace {

// The network library is opened on first use: one that is not there gives a
// text that names it and the loader's reason, and no handle.
TEST(LoadLibrary, MissingLibraryGivesTextNamingItAndTheReason)
{
    const korvane::LoadedLibrary missing = korvane::load_library("libkorvane-missing.so.0", "the network library");
    EXPECT_EQ(missing.handle, nullptr);
    const std::string prefix = "the network library libkorvane-missing.so.0 could not be loaded: ";
    ASSERT_EQ(missing.error.rfind(prefix, 0), 0u) << missing.error;
    // The loader's own reason follows, naming the file it looked for.
    EXPECT_NE(missing.error.find("libkorvane-missing.so.0", prefix.size()), std::string::npos) << missing.error;
}

TEST(LoadLibrary, PresentLibraryGivesHandleAndNoText)
{
    const korvane::LoadedLibrary curl = korvane::load_library("libcurl.so.4", "the network library");
    EXPECT_NE(curl.handle, nullptr);
    EXPECT_EQ(curl.error, "");
}

}  // namespace
