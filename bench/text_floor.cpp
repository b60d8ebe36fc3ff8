// A second floor for the start-up benchmark: a bare window of the receiver's
// size that shows only the receiver's texts, as bench_text_floor_describe
// wrote them, with the program's two stored fonts registered from their
// bytes as the program registers them. It marks entering main as the
// program does.
//
//     bench_text_floor WINDOW.qml FONT.ttf...
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "base/startup_timeline.h"

#include <cstdio>

int main(int argc, char** argv)
{
    korvane::mark_startup_phase("main");
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_text_floor WINDOW.qml FONT.ttf...\n");
        return 2;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    for (int i = 2; i < argc; ++i) {
        QFile font(QString::fromLocal8Bit(argv[i]));
        if (!font.open(QIODevice::ReadOnly) || QFontDatabase::addApplicationFontFromData(font.readAll()) < 0) {
            std::fprintf(stderr, "cannot register %s\n", argv[i]);
            return 1;
        }
    }
    QFont::insertSubstitution(QStringLiteral("JetBrains Mono"), QStringLiteral("Segoe UI"));
    QQmlApplicationEngine engine;
    engine.load(QString::fromLocal8Bit(argv[1]));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
