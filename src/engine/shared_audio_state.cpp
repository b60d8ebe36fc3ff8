/*
 * Implements the state changes from both sides: the UI thread's requests advance the generation
 * and reset the flags under status_lock, then empty the ring under ring_lock, while the worker's
 * publications compare the generation under status_lock before writing. Because the comparison and
 * the writes share the lock with the increments, a superseded playback's report is dropped instead
 * of overwriting a newer request's flags.
 */
#include "engine/shared_audio_state.h"

namespace korvane {

std::uint64_t SharedAudioState::begin_play()
{
    std::uint64_t request = 0;
    {
        std::lock_guard lock(status_lock);
        // fetch_add returns the old value, so from 7 the request gets 8, the value now stored.
        request = generation.fetch_add(1) + 1;
        status.reset();
        tuning.exchange(true);
        on_air.exchange(false);
    }
    // After the increment: from here on the superseded playback appends
    // nothing (it tests the generation under ring_lock with each append).
    std::lock_guard lock(ring_lock);
    ring.clear();
    // Filling makes the output hold silence until the new stream's sound reaches the start level.
    ring_flow = RingFlow::Filling;
    return request;
}

std::uint64_t SharedAudioState::begin_stop()
{
    std::uint64_t request = 0;
    {
        std::lock_guard lock(status_lock);
        request = generation.fetch_add(1) + 1;
        tuning.exchange(false);
        on_air.exchange(false);
    }
    std::lock_guard lock(ring_lock);
    ring.clear();
    // Free: nothing is held back, and the empty ring leaves the output playing silence.
    ring_flow = RingFlow::Free;
    return request;
}

bool SharedAudioState::publish_end(std::uint64_t request, const std::optional<std::string>& failure)
{
    std::lock_guard lock(status_lock);
    if (generation.load() != request)
        return false;
    tuning.exchange(false);
    on_air.exchange(false);
    // A quiet end leaves any earlier failure text and its generation as they were.
    if (failure) {
        status = *failure;
        status_generation = request;
    }
    return true;
}

void SharedAudioState::publish_on_air(std::uint64_t request)
{
    std::lock_guard lock(status_lock);
    if (generation.load() != request)
        return;
    on_air.store(true);
    tuning.store(false);
}

PlaybackStatus SharedAudioState::read_status()
{
    PlaybackStatus result;
    std::lock_guard lock(status_lock);
    result.request = generation.load();
    // A text from an older request is ignored: with status_generation 3 and generation 4, the
    // flags decide the state.
    if (status && status_generation == result.request) {
        result.state = PlaybackState::Failed;
        result.failure = *status;
        result.failed_request = status_generation;
    } else {
        // on_air is tested first, so it decides the state whenever it is set.
        result.state = on_air.load()   ? PlaybackState::OnAir
                       : tuning.load() ? PlaybackState::Tuning
                                       : PlaybackState::Standby;
    }
    return result;
}

}  // namespace korvane
