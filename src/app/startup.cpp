#include "app/startup.h"

#include "app/deferred_playback.h"
#include "app/engine_loader.h"
#include "app/qt_messages.h"
#include "base/log.h"
#include "base/panic.h"
#include "base/shared_library.h"
#include "base/startup_timeline.h"
#include "core/app_state.h"
#include "core/data/builtin_catalog.h"
#include "core/data/settings_file.h"
#include "core/handlers.h"
#include "core/panel_images.h"
#include "core/platform/autostart.h"
#include "core/receiver_window.h"
#include "core/station_list.h"
#include "core/status_line.h"
#include "core/timers.h"
#include "core/tuning.h"
#include "window_host.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace korvane {
namespace {

// What the program holds while it runs. The members are declared in the
// reverse of the order in which shutdown releases them (a struct's members
// go last to first), so that leaving run_start_up by any path is the
// shutdown: the clock, then the status poll, the failure cells, the state
// handle, the start-with-Windows text and the settings record, the playback
// handle, and last the window, which takes its handlers and with them the
// last references to the state and the playback: the engine shuts down
// there.
struct Running {
    std::unique_ptr<ReceiverWindow> window;
    std::unique_ptr<WindowHost> host;
    std::shared_ptr<DeferredPlayback> playback;
    Saved saved;
    std::optional<std::string> autostart_value;
    std::optional<StateHandle> state;
    std::shared_ptr<FailureCells> cells;
    std::unique_ptr<QTimer> status_poll;
    std::unique_ptr<QTimer> clock;
};

// What start-up makes on threads of its own while the toolkit and the window
// load, each taken where it was always needed. None of it depends on what
// the program reads or shows, and none of it logs while the UI thread does,
// so the log's order is unchanged.
struct MadeAside {
    std::future<QImage> grille;
    std::future<IndexedCatalog> catalog;
};

// The start-with-Windows store as start-up brings it in line. A write or a
// removal is logged, and the audio output's failure, when it fails, comes
// first in the log: the engine is made before either.
class EngineFirstStore final : public AutostartStore {
public:
    EngineFirstStore(AutostartStore& store, const DeferredPlayback& playback) : store_(store), playback_(playback) {}

    std::optional<std::string> query() override { return store_.query(); }
    bool add(const std::string& value) override
    {
        playback_.wait();
        return store_.add(value);
    }
    bool remove() override
    {
        playback_.wait();
        return store_.remove();
    }

private:
    AutostartStore& store_;
    const DeferredPlayback& playback_;
};

// The engine, made on a thread of its own once asked (see DeferredPlayback):
// opening its module and the hundred-odd libraries it needs, then starting
// the audio output.
std::shared_ptr<DeferredPlayback> deferred_engine()
{
    return std::make_shared<DeferredPlayback>([] {
        auto playback = start_engine_playback(engine_module_path());
        mark_startup_phase("engine-ready");
        return playback;
    });
}

// Once the first frame is out, the engine starts being made.
void start_engine_after_first_frame(Running& r)
{
    QQuickWindow* quick = r.host->quickWindow();
    if (quick == nullptr) {
        r.playback->start();
        return;
    }
    QObject::connect(
        quick, &QQuickWindow::frameSwapped, r.window.get(), [playback = r.playback] { playback->start(); },
        Qt::SingleShotConnection);
}

// The toolkit's native windowing back end (unless QT_QPA_PLATFORM names
// another) with its software renderer.
void select_windowing_back_end()
{
    install_qt_message_handler();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

std::optional<QString> create_window(Running& r)
{
    r.window = std::make_unique<ReceiverWindow>();
    r.host = std::make_unique<WindowHost>();
    if (auto error = r.host->create(*r.window))
        return error;
    r.host->fitToScreen();
    mark_window_created();
    mark_startup_phase("qml-loaded");
    return std::nullopt;
}

// The stored volume clamped, or the default: the knob shows it and the
// output plays at it.
int settle_volume_shown(Running& r)
{
    const int volume = settle_volume(r.saved);
    r.window->setKnobImage(to_qimage(render_volume_knob(volume)));
    // Reaches the output when the engine has one, once it is made.
    r.playback->set_volume(volume);
    return volume;
}

// The five settings, each stored one or its fallback, shown in the settings
// dialog; the start-with-Windows value is then brought in line with them.
Settings settle_settings_shown(Running& r, AutostartStore& autostart, const std::string& program_path)
{
    r.autostart_value = query_autostart(autostart);
    const Settings settings = settle_settings(r.saved, r.autostart_value);
    r.window->setSettingAutostart(settings.autostart);
    r.window->setSettingAutoplay(settings.autoplay);
    r.window->setSettingResume(settings.resume);
    r.window->setSettingShuffle(settings.shuffle);
    r.window->setSettingSkip(settings.skip);
    EngineFirstStore in_log_order(autostart, *r.playback);
    sync_autostart(in_log_order, program_path, settings.autostart, settings.autoplay);
    return settings;
}

void build_first_lists(ReceiverWindow& window, const StateHandle& state)
{
    // What the window does on these changes comes once the state is free.
    const ReceiverWindow::NotificationHold hold(window);
    rebuild_station_list(window, *state.access());
}

void start_timers(Running& r)
{
    r.cells = std::make_shared<FailureCells>();
    r.status_poll = start_status_poll(*r.window, r.playback, r.cells, *r.state);
    show_clock(*r.window, clock_text());
    r.clock = start_clock(*r.window, [] { return std::chrono::system_clock::now(); });
}

// Start-up from the toolkit on, the event loop and shutdown (as `r` goes).
// A platform error is returned once everything is released.
std::optional<QString> run_start_up(int argc, char** argv, const StartupHooks& hooks, MadeAside& aside)
{
    Running r;
    if (auto error = create_window(r))
        return error;
    r.window->setGrilleImage(aside.grille.get());
    r.window->setOnline(true);
    r.playback = deferred_engine();

    LoadedSaved loaded = load_saved();
    r.saved = std::move(loaded.saved);
    const int volume = settle_volume_shown(r);
    const std::shared_ptr<AutostartStore> autostart = make_autostart_store();
    const std::string program_path = running_program_path();
    const Settings settings = settle_settings_shown(r, *autostart, program_path);

    // The catalog, the state and the first lists, all before the window shows.
    r.state.emplace(build_app_state(aside.catalog.get(), r.saved, volume, settings));
    r.state->access()->settings_file = loaded.unreadable;
    r.window->setVolumeLevel(volume);
    build_first_lists(*r.window, *r.state);
    mark_startup_phase("catalog-and-state-ready");

    install_handlers(*r.window, HandlerContext{*r.state, r.playback, autostart, program_path});
    r.window->setStatusText(status_text(StatusLine::Standby));
    start_timers(r);

    if (auto error = r.window->show())
        return error;
    mark_startup_phase("shown");
    start_engine_after_first_frame(r);
    if (wants_autoplay(argc, argv))
        start_autoplay_timer(*r.window, r.playback, *r.state);
    if (hooks.on_shown)
        hooks.on_shown(*r.window);

    QGuiApplication::exec();
    return r.window->hide();
}

int platform_error(const QString& description)
{
    std::fprintf(stderr, "Error: %s\n", description.toUtf8().constData());
    return 1;
}

}  // namespace

bool wants_autoplay(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (argv[i] != nullptr && std::strcmp(argv[i], "--autoplay") == 0)
            return true;
    }
    return false;
}

int run_receiver(int argc, char** argv, const StartupHooks& hooks)
{
    mark_startup_phase("main");
    trim_log();
    install_fatal_error_hook();
    log_line("启动");
    MadeAside aside;
    aside.grille = std::async(std::launch::async, [] { return to_qimage(render_grille()); });
    aside.catalog = std::async(std::launch::async, [] { return IndexedCatalog(load_builtin_catalog()); });

    select_windowing_back_end();
    QGuiApplication app(argc, argv);
    mark_startup_phase("toolkit-up");

    if (auto error = run_start_up(argc, argv, hooks, aside))
        return platform_error(*error);
    return 0;
}

}  // namespace korvane
