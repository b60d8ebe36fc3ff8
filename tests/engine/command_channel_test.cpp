/*
 * Checks CommandChannel's queue: sends arrive in order, close ends receiving once the queue is
 * drained, the pending check never takes a command, and the notifier runs after each accepted send
 * and on close.
 */
#include "engine/command_channel.h"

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
    // receive waits until a value or the close arrives; nullopt after close, with the queue empty,
    // ends the loop.
    while (auto v = ch.receive())
        EXPECT_EQ(*v, expected++);
    producer.join();
    EXPECT_EQ(expected, 100);
}

TEST(CommandChannel, PendingCheckLeavesTheCommandQueuedAndSeesAClosedChannel)
{
    korvane::CommandChannel<int> ch;
    ASSERT_TRUE(ch.send(7));
    EXPECT_FALSE(ch.no_command_pending());
    EXPECT_FALSE(ch.no_command_pending());
    EXPECT_EQ(ch.receive(), 7);
    EXPECT_TRUE(ch.no_command_pending());

    ch.close();
    // A closed channel reports false as well, the same answer as when a command is waiting.
    EXPECT_FALSE(ch.no_command_pending());
    EXPECT_FALSE(ch.send(8));
    EXPECT_EQ(ch.receive(), std::nullopt);
}

TEST(CommandChannel, NotifierIsCalledAfterEachSendAndAtCloseButNotForADroppedSend)
{
    korvane::CommandChannel<int> ch;
    int calls = 0;
    std::size_t queued_when_called = 0;
    ch.set_notifier([&] {
        ++calls;
        // Called outside the lock: the channel can be asked from here.
        queued_when_called += ch.no_command_pending() ? 0 : 1;
    });
    ch.send(1);
    ch.send(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(queued_when_called, 2U);
    ch.close();
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(ch.send(3));
    EXPECT_EQ(calls, 3);
    ch.set_notifier({});
    // A command queued before close can still be received after it.
    EXPECT_EQ(*ch.receive(), 1);
}
