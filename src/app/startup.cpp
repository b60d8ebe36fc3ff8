#include "startup.h"

#include "audio/player.h"
#include "main/log.h"
#include "main/panic.h"
#include "main/receiver_window.h"
#include "main/window_handlers.h"
#include "window_host.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace korvane {
namespace {

// Set once the windowing back end is up: a fatal Qt message before then is a
// platform error (exit 1), after it an internal one (PANIC).
std::atomic<bool> g_platform_ready{false};

void on_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
        std::fprintf(stderr, "%s\n", text.constData());
        return;
    }
    if (!g_platform_ready.load()) {
        std::fprintf(stderr, "Error: %s\n", message.toUtf8().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    std::string report = "fatal error at ";
    report += context.file != nullptr ? context.file : "<qt>";
    report += ':' + std::to_string(context.line) + ":0:\n";
    report += message.toStdString();
    log_panic(report);
    std::_Exit(134);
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

int run_receiver(int argc, char** argv)
{
    trim_log();
    install_fatal_error_hook();
    log_line("启动");

    // Native windowing back end (unless QT_QPA_PLATFORM names another) with
    // the software scene-graph renderer.
    qInstallMessageHandler(on_qt_message);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    g_platform_ready.store(true);

    auto receiver = std::make_unique<ReceiverWindow>();
    auto host = std::make_unique<WindowHost>();
    if (auto error = host->create(*receiver))
        return platform_error(*error);

    receiver->setOnline(true);

    // Opens the default output and starts the worker, or logs why not and
    // runs without sound. Released after the window, which shuts it down.
    PlayerHandle player = start_audio();

    install_window_handlers(*receiver);
    receiver->setStatusText(QStringLiteral("待机 STANDBY"));

    if (auto error = receiver->show()) {
        host.reset();
        receiver.reset();
        return platform_error(*error);
    }

    app.exec();
    receiver->hide();

    host.reset();
    receiver.reset();
    return 0;
}

}  // namespace korvane
