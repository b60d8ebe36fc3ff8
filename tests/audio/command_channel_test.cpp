#include "audio/command_channel.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CommandChannel, DeliversInOrderAndEndsWhenClosed)
{
    korvane::CommandChannel<int> ch;
    EXPECT_TRUE(ch.no_command_pending());
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i)
            ch.send(i);
        ch.close();
    });
    int expected = 0;
    while (auto v = ch.receive())
        EXPECT_EQ(*v, expected++);
    producer.join();
    EXPECT_EQ(expected, 100);
}
