// Runs the program's real start-up, then acts as the user would: shows the
// direct links, selects the first one, and closes the window once the log
// says sound has started (or after a time limit, so a run always ends).
// Prints whether the engine (the module, and the codec library where that is
// a shared library of its own) was loaded when the window was shown, and
// whether the module was when sound had started.
#include "base/log.h"
#include "core/receiver_window.h"
#include "app/startup.h"

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

bool log_holds(const std::string& text)
{
    std::ifstream in(korvane::log_file_path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find(text) != std::string::npos;
}

// Whether a library is mapped into this process yet.
bool mapped(const std::string& file_name)
{
    std::ifstream in("/proc/self/maps");
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find(file_name) != std::string::npos;
}

}  // namespace

int main(int argc, char** argv)
{
    korvane::StartupHooks hooks;
    hooks.on_shown = [](korvane::ReceiverWindow& window) {
        // Start-up opens the engine module, and with it the codec library,
        // only once the first frame is out.
        std::printf("engine when shown: %s\n",
                    mapped("korvane-engine.so") || mapped("libavcodec.so") ? "loaded" : "not loaded");
        QTimer::singleShot(0, &window, [&window] {
            Q_EMIT window.selectView(3);
            Q_EMIT window.selectStation(0);
        });
        auto* watch = new QTimer(&window);
        const auto started = std::chrono::steady_clock::now();
        QObject::connect(watch, &QTimer::timeout, &window, [&window, started] {
            const bool sounding = log_holds("开始出声");
            if (sounding)
                std::printf("engine when sounding: %s\n",
                            mapped("korvane-engine.so") ? "loaded" : "not loaded");
            if (sounding || std::chrono::steady_clock::now() - started > std::chrono::seconds(30))
                Q_EMIT window.closeWindow();
        });
        watch->start(50);
    };
    return korvane::run_receiver(argc, argv, hooks);
}
