#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace korvane {

// Unbounded multi-producer queue with a blocking receive. Closing it wakes the
// receiver, which then sees nothing once the queue is drained.
template <typename T>
class CommandChannel {
public:
    void send(T value)
    {
        {
            std::lock_guard lock(mutex_);  // guards queue_ and closed_
            queue_.push_back(std::move(value));
        }
        ready_.notify_one();
    }

    // Blocks until a value arrives; nothing once closed and drained.
    std::optional<T> receive()
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty() || closed_; });
        if (queue_.empty())
            return std::nullopt;
        T value = std::move(queue_.front());
        queue_.pop_front();
        return value;
    }

    bool no_command_pending() const
    {
        std::lock_guard lock(mutex_);
        return queue_.empty();
    }

    void close()
    {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> queue_;  // mutex_
    bool closed_ = false;  // mutex_
};

}  // namespace korvane
