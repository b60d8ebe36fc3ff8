// Runs the program's real start-up with the command-line arguments it is
// given, shows the direct links before the autoplay timer fires, and closes
// the window once the status line reads "无信号 NO SIGNAL" (or after a time
// limit, so a run always ends). Prints the last status text.
#include "core/receiver_window.h"
#include "app/startup.h"

#include <QTimer>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    korvane::StartupHooks hooks;
    hooks.on_shown = [](korvane::ReceiverWindow& window) {
        Q_EMIT window.selectView(3);
        auto* watch = new QTimer(&window);
        const auto started = std::chrono::steady_clock::now();
        QObject::connect(watch, &QTimer::timeout, &window, [&window, started] {
            if (window.statusText() == QStringLiteral("无信号 NO SIGNAL")
                || std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) {
                std::printf("status: %s\n", window.statusText().toStdString().c_str());
                std::fflush(stdout);
                Q_EMIT window.closeWindow();
            }
        });
        watch->start(50);
    };
    return korvane::run_receiver(argc, argv, hooks);
}
