// Loading the codec libraries on first use.
#include "engine/decode/codec_library.h"

#include <gtest/gtest.h>

namespace {

TEST(CodecLibrary, ALibraryThatCannotBeLoadedIsAFailureWithTheLoadersText)
{
    const auto missing = korvane::open_codec_library("libkorvane-no-such-codec.so.0");
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().starts_with("解码库无法加载：")) << missing.error();
    EXPECT_NE(missing.error().find("libkorvane-no-such-codec.so.0"), std::string::npos) << missing.error();
    // The installed ones load, then and on every later call.
    EXPECT_TRUE(korvane::load_codec_libraries().ok());
    EXPECT_TRUE(korvane::load_codec_libraries().ok());
}

}  // namespace
