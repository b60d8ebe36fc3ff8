#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace korvane {

// Unbounded queue with a blocking receive. Closing it (the sender letting go,
// or the receiver ending) wakes the receiver, which still gets what was sent
// before and then nothing; later sends are dropped. A notifier, when set, is
// called after every send and at close, on the sender's thread and outside
// the lock, so that a receiver busy elsewhere than in receive (waiting for
// the network) looks at the channel at once.
template <typename T>
class CommandChannel {
public:
    // False (and the value dropped) once the channel is closed.
    bool send(T value)
    {
        std::function<void()> notify;
        {
            std::lock_guard lock(mutex_);
            if (closed_)
                return false;
            queue_.push_back(std::move(value));
            notify = notify_;
        }
        ready_.notify_one();
        if (notify)
            notify();
        return true;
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

    // True while the channel is empty and open: false when a value waits (it
    // stays queued for receive) or the channel is closed. Never waits.
    bool no_command_pending() const
    {
        std::lock_guard lock(mutex_);
        return queue_.empty() && !closed_;
    }

    void close()
    {
        std::function<void()> notify;
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            notify = notify_;
        }
        ready_.notify_all();
        if (notify)
            notify();
    }

    // Replaces the notifier (none: no calls); any thread.
    void set_notifier(std::function<void()> notify)
    {
        std::lock_guard lock(mutex_);
        notify_ = std::move(notify);
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> queue_;  // mutex_
    bool closed_ = false;  // mutex_
    std::function<void()> notify_;  // mutex_
};

}  // namespace korvane
