// Saves a picture of the whole receiver window: korvane_screenshot OUT.png
// Runs offscreen; the window is built exactly as the program builds it.
// KORVANE_SCREENSHOT_DIALOG=settings or =link shows that dialog open.
#include "main/receiver_window.h"
#include "window_host.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvane_screenshot OUT.png\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);

    korvane::ReceiverWindow receiver;
    korvane::WindowHost host;
    if (auto error = host.create(receiver)) {
        std::fprintf(stderr, "Error: %s\n", error->toUtf8().constData());
        return 1;
    }
    const QByteArray dialog = qgetenv("KORVANE_SCREENSHOT_DIALOG");
    if (dialog == "settings")
        receiver.setSettingsOpen(true);
    else if (dialog == "link")
        receiver.setLinkDialogOpen(true);
    else if (!dialog.isEmpty()) {
        std::fprintf(stderr, "KORVANE_SCREENSHOT_DIALOG is settings or link\n");
        return 2;
    }
    receiver.show();
    const QString out = QString::fromLocal8Bit(argv[1]);
    int status = 1;
    QTimer::singleShot(300, &app, [&] {
        const QImage image = host.quickWindow()->grabWindow();
        status = image.save(out) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return status;
}
