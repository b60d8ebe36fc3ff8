#include "app/engine_loader.h"

#include "app/engine_module.h"

#include "base/log.h"
#include "base/mask_url.h"
#include "base/shared_library.h"

namespace korvane {
namespace {

// Playback when the engine cannot be loaded: every play request is logged
// as the engine logs it and fails at once with the same text; a stop keeps
// the last failure, as the engine does.
class UnloadedEngine final : public PlaybackControl {
public:
    explicit UnloadedEngine(std::string why) : why_(std::move(why)) {}

    bool has_audio() const override { return true; }
    std::uint64_t play(const std::string& url) override
    {
        ++requests_;
        log_line("播放请求 " + mask_url(url));
        log_line("播放失败: " + why_);
        failed_request_ = requests_;
        return requests_;
    }
    std::uint64_t stop() override { return ++requests_; }
    void set_volume(int) override {}
    PlaybackStatus status() override
    {
        if (failed_request_ == 0)
            return {};
        return PlaybackStatus{PlaybackState::Failed, why_, failed_request_, failed_request_};
    }

private:
    const std::string why_;
    std::uint64_t requests_ = 0;        // UI thread only
    std::uint64_t failed_request_ = 0;  // UI thread only
};

}  // namespace

std::string engine_module_path()
{
    return beside_program(KORVANE_ENGINE_MODULE_FILE);
}

std::shared_ptr<PlaybackControl> start_engine_playback(const std::string& module_path)
{
    const std::string cannot_load = "解码库无法加载：";
    if (module_path.empty())
        return std::make_shared<UnloadedEngine>(cannot_load + "the program's own folder is unknown");
    // The module stays loaded to the end of the process: the worker thread,
    // which is never waited for, runs its code to the last.
    const LoadedLibrary module = load_library(module_path);
    if (module.handle == nullptr)
        return std::make_shared<UnloadedEngine>(cannot_load + module.error);
    const auto entry = reinterpret_cast<EngineEntry>(library_function(module, kEngineEntryName));
    if (entry == nullptr)
        return std::make_shared<UnloadedEngine>(cannot_load + module_path + ": no function " + kEngineEntryName);
    return std::shared_ptr<PlaybackControl>(entry());
}

}  // namespace korvane
