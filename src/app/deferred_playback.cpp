/*
 * Defers making the playback engine to a std::async task that start() launches once; every other
 * call reaches it through wait() or starting(). The task makes the engine, then under mutex_
 * applies any volume kept by set_volume and publishes engine_. engine() blocks until the task has
 * finished.
 */
#include "app/deferred_playback.h"

namespace korvane {

DeferredPlayback::DeferredPlayback(Make make) : make_(std::move(make)) {}

DeferredPlayback::~DeferredPlayback()
{
    // Waiting here keeps the task from touching this object's members after they are destroyed.
    if (made_.valid())
        made_.wait();
}

void DeferredPlayback::start() const
{
    if (made_.valid())
        return;
    made_ = std::async(std::launch::async, [this] {
        std::shared_ptr<PlaybackControl> engine = make_();
        const std::lock_guard<std::mutex> lock(mutex_);
        // Taken under the same lock as set_volume, so a volume kept before this point is applied
        // here, and one set afterwards goes straight to the published engine.
        if (volume_ && engine->has_audio())
            engine->set_volume(*volume_);
        engine_ = std::move(engine);
    });
}

void DeferredPlayback::wait() const
{
    start();
    made_.wait();
}

bool DeferredPlayback::starting() const
{
    // The status poll asks this from its first turn on: should no frame have
    // been shown by then, the engine starts being made here.
    start();
    // A zero timeout polls the task without blocking the UI thread.
    return made_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

PlaybackControl& DeferredPlayback::engine() const
{
    wait();
    const std::lock_guard<std::mutex> lock(mutex_);
    return *engine_;
}

bool DeferredPlayback::has_audio() const
{
    return engine().has_audio();
}

std::uint64_t DeferredPlayback::play(const std::string& url)
{
    return engine().play(url);
}

std::uint64_t DeferredPlayback::stop()
{
    return engine().stop();
}

void DeferredPlayback::set_volume(int volume)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (engine_ == nullptr)
        volume_ = volume;
    else if (engine_->has_audio())
        engine_->set_volume(volume);
}

PlaybackStatus DeferredPlayback::status()
{
    return engine().status();
}

}  // namespace korvane
