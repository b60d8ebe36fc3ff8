#pragma once

#include "core/platform/autostart.h"
#include "core/playback_control.h"

#include <optional>
#include <string>
#include <vector>

namespace korvane::testing {

// Playback that records what it was asked and reports what the test sets,
// behaving like the engine: a play clears the failure and starts tuning, a
// stop ends what plays but leaves a failure standing, and a failure belongs
// to the latest play request.
class FakePlayback final : public PlaybackControl {
public:
    bool audio = true;
    bool still_starting = false;
    std::vector<std::string> played;
    int stops = 0;
    std::vector<int> volumes;
    int status_reads = 0;
    std::uint64_t requests = 0;  // plays and stops, as the engine numbers them
    PlaybackStatus current;

    bool starting() const override { return still_starting; }
    bool has_audio() const override { return audio; }
    std::uint64_t play(const std::string& url) override
    {
        played.push_back(url);
        current = only(PlaybackState::Tuning);
        current.request = ++requests;
        return requests;
    }
    std::uint64_t stop() override
    {
        ++stops;
        const std::uint64_t failed = current.failed_request;
        if (current.state != PlaybackState::Failed)
            current = only(PlaybackState::Standby);
        current.failed_request = failed;
        current.request = ++requests;
        return requests;
    }
    void set_volume(int volume) override { volumes.push_back(volume); }
    PlaybackStatus status() override
    {
        ++status_reads;
        return current;
    }

    void fail(std::string cause)
    {
        current = only(PlaybackState::Failed);
        current.failure = std::move(cause);
        current.failed_request = requests;
        current.request = requests;
    }
    void sound()
    {
        current = only(PlaybackState::OnAir);
        current.request = requests;
    }
    // The stream of the latest request has ended on its own.
    void end()
    {
        current = only(PlaybackState::Standby);
        current.request = requests;
    }

private:
    static PlaybackStatus only(PlaybackState state)
    {
        PlaybackStatus status;
        status.state = state;
        return status;
    }
};

// A start-with-Windows store held in memory.
class FakeAutostartStore final : public AutostartStore {
public:
    std::optional<std::string> value;
    int writes = 0;

    std::optional<std::string> query() override { return value; }
    bool add(const std::string& v) override
    {
        ++writes;
        value = v;
        return true;
    }
    bool remove() override
    {
        ++writes;
        value.reset();
        return true;
    }
};

}  // namespace korvane::testing
