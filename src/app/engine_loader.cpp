#include "app/engine_loader.h"

#include "app/engine_module.h"

#include "base/log.h"
#include "base/result.h"
#include "base/shared_library.h"

#include <exception>
#include <string>

namespace korvane {
namespace {

// The no-audio form, when the engine cannot be made: every operation does
// nothing, and the handlers skip their playback steps.
class NoAudioPlayback final : public PlaybackControl {
public:
    bool has_audio() const override { return false; }
    std::uint64_t play(const std::string&) override { return 0; }
    std::uint64_t stop() override { return 0; }
    void set_volume(int) override {}
    PlaybackStatus status() override { return {}; }
};

// The engine made through the module at `module_path`, or the account of why
// it could not be: the module or a library it needs cannot be loaded, the
// module is of another interface version or lacks an export, or its entry
// gives no engine.
Result<std::shared_ptr<PlaybackControl>> make_engine(const std::string& module_path)
{
    if (module_path.empty())
        return Failure{"the program's own folder is unknown"};
    // The module stays loaded to the end of the process: the worker thread,
    // which is never waited for, runs its code to the last.
    const LoadedLibrary module = load_library(module_path);
    if (module.handle == nullptr)
        return Failure{module.error};
    const auto no_function = [&](const char* name) { return Failure{module_path + ": no function " + name}; };

    const auto version_of = reinterpret_cast<EngineInterface>(library_function(module, kEngineInterfaceName));
    if (version_of == nullptr)
        return no_function(kEngineInterfaceName);
    const std::int32_t version = version_of();
    if (version != kEngineInterface) {
        return Failure{module_path + ": interface version " + std::to_string(version) + ", the program's is "
                       + std::to_string(kEngineInterface)};
    }
    const auto entry = reinterpret_cast<EngineEntry>(library_function(module, kEngineEntryName));
    if (entry == nullptr)
        return no_function(kEngineEntryName);
    PlaybackControl* engine = nullptr;
    try {
        engine = entry();
    } catch (const std::exception& e) {
        return Failure{module_path + ": " + kEngineEntryName + " failed: " + e.what()};
    } catch (...) {
        return Failure{module_path + ": " + kEngineEntryName + " failed"};
    }
    if (engine == nullptr)
        return Failure{module_path + ": " + kEngineEntryName + " gave no engine"};
    return std::shared_ptr<PlaybackControl>(engine);
}

}  // namespace

std::string engine_module_path()
{
    return beside_program(KORVANE_ENGINE_MODULE_FILE);
}

std::shared_ptr<PlaybackControl> start_engine_playback(const std::string& module_path)
{
    Result<std::shared_ptr<PlaybackControl>> engine = make_engine(module_path);
    if (engine)
        return std::move(*engine);
    log_line("音频输出初始化失败: " + engine.error());
    return std::make_shared<NoAudioPlayback>();
}

}  // namespace korvane
