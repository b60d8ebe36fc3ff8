// The floor for the start-up benchmark: a bare QML window of the receiver's
// size, on the same back end and software renderer, with nothing in it. It
// marks entering main as the program does.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "base/startup_timeline.h"

int main(int argc, char** argv)
{
    // The same mark the program makes on entering main, so that the
    // benchmark can show how much of the start both share.
    korvane::mark_startup_phase("main");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "Window { width: 1400; height: 900; visible: true;"
                                      " flags: Qt.Window | Qt.FramelessWindowHint; color: \"#0a0b0c\" }\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
