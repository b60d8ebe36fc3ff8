#include "app/startup.h"

#include "core/platform/autostart.h"
#include "core/handlers.h"
#include "base/log.h"
#include "core/panel_images.h"
#include "base/panic.h"
#include "app/engine_loader.h"
#include "app/qt_messages.h"
#include "base/startup_timeline.h"
#include "core/receiver_window.h"
#include "core/timers.h"
#include "core/tuning.h"
#include "core/app_state.h"
#include "core/data/builtin_catalog.h"
#include "core/data/settings_file.h"
#include "core/station_list.h"
#include "core/status_line.h"
#include "window_host.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>

namespace korvane {
namespace {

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
    // The grille texture and the built-in catalog with its index depend on
    // nothing the program reads or shows: they are made on threads of their
    // own while the toolkit and the window load, and taken where they were
    // always needed. Neither logs.
    auto grille = std::async(std::launch::async, [] { return to_qimage(render_grille()); });
    auto catalog = std::async(std::launch::async, [] { return IndexedCatalog(load_builtin_catalog()); });

    // Native windowing back end (unless QT_QPA_PLATFORM names another) with
    // the software scene-graph renderer.
    install_qt_message_handler();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    mark_startup_phase("toolkit-up");

    // The engine module opens on a thread of its own while the window loads:
    // loading it and the hundred-odd libraries it needs, then starting the
    // audio output, take a while and touch nothing the window uses. The
    // result is taken where it was always needed, before the settings are
    // read. Neither side logs in between, so the log's order is unchanged.
    auto engine = std::async(std::launch::async, [] {
        auto playback = start_engine_playback(engine_module_path());
        mark_startup_phase("engine-ready");
        return playback;
    });

    auto receiver = std::make_unique<ReceiverWindow>();
    auto host = std::make_unique<WindowHost>();
    if (auto error = host->create(*receiver))
        return platform_error(*error);
    mark_window_created();
    mark_startup_phase("qml-loaded");
    receiver->setGrilleImage(grille.get());
    receiver->setOnline(true);

    auto playback = std::make_optional(engine.get());

    // Settings: volume and knob, then the five settings, the start-with-
    // Windows value brought in line with them.
    auto saved = std::make_optional(load_saved());
    const int volume = settle_volume(*saved);
    receiver->setKnobImage(to_qimage(render_volume_knob(volume)));
    if ((*playback)->has_audio())
        (*playback)->set_volume(volume);

    std::shared_ptr<AutostartStore> autostart = make_autostart_store();
    const std::string program_path = running_program_path();
    auto autostart_value = std::make_optional(query_autostart(*autostart));
    const Settings settings = settle_settings(*saved, *autostart_value);
    receiver->setSettingAutostart(settings.autostart);
    receiver->setSettingAutoplay(settings.autoplay);
    receiver->setSettingResume(settings.resume);
    receiver->setSettingShuffle(settings.shuffle);
    receiver->setSettingSkip(settings.skip);
    sync_autostart(*autostart, program_path, settings.autostart, settings.autoplay);

    // Catalog, state and the first lists, all before the window shows.
    auto state = std::make_optional<StateHandle>(build_app_state(catalog.get(), *saved, volume, settings));
    receiver->setVolumeLevel(volume);
    {
        // What the window does on these changes comes once the state is free.
        const ReceiverWindow::NotificationHold hold(*receiver);
        rebuild_station_list(*receiver, *state->access());
    }
    mark_startup_phase("catalog-and-state-ready");

    install_handlers(*receiver, HandlerContext{*state, *playback, autostart, program_path});
    autostart.reset();
    receiver->setStatusText(status_text(StatusLine::Standby));

    auto cells = std::make_shared<FailureCells>();
    std::unique_ptr<QTimer> poll = start_status_poll(*receiver, *playback, cells, *state);
    show_clock(*receiver, clock_text());
    std::unique_ptr<QTimer> clock = start_clock(*receiver, [] { return std::chrono::system_clock::now(); });

    const auto shut_down = [&] {
        clock.reset();
        poll.reset();
        cells.reset();
        state.reset();
        autostart_value.reset();
        saved.reset();
        playback.reset();
        // The window takes its handlers, and with them the last references to
        // the state and the playback handle: the engine shuts down here.
        host.reset();
        receiver.reset();
    };

    if (auto error = receiver->show()) {
        shut_down();
        return platform_error(*error);
    }
    mark_startup_phase("shown");
    if (wants_autoplay(argc, argv))
        start_autoplay_timer(*receiver, *playback, *state);
    if (hooks.on_shown)
        hooks.on_shown(*receiver);

    app.exec();
    if (auto error = receiver->hide()) {
        shut_down();
        return platform_error(*error);
    }
    shut_down();
    return 0;
}

}  // namespace korvane
