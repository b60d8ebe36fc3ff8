#include <gtest/gtest.h>

#include <cstdlib>

// The engine's tests open the audio output on SDL's dummy driver unless the
// environment names another (a test that listens sets the disk driver).
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    return RUN_ALL_TESTS();
}
