// Saves a picture of the whole receiver window: korvane_screenshot OUT.png
// Runs offscreen; the window is built exactly as the program builds it.
// With KORVANE_SCREENSHOT_TUNED=1 the picture shows a station on air instead
// of the window's defaults.
// KORVANE_SCREENSHOT_DIALOG=settings or =link shows that dialog open.
#include "core/receiver_window.h"
#include "window_host.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

namespace {

// What the LCD and the keypad show while a station plays.
void show_tuned_station(korvane::ReceiverWindow& receiver)
{
    receiver.setFreqDigit1(9);
    receiver.setFreqDigit2(5);
    receiver.setFreqDigit3(4);
    receiver.setFreqDigit4(3);
    receiver.setBandLabel(QStringLiteral("FM"));
    receiver.setStationName(QStringLiteral("中国之声"));
    receiver.setStationDetail(QStringLiteral("北京 · 128kbps · 网络调谐"));
    receiver.setClockDigit1(1);
    receiver.setClockDigit2(0);
    receiver.setClockDigit3(2);
    receiver.setClockDigit4(4);
    receiver.setClockText(QStringLiteral("10:24"));
    receiver.setStatusText(QStringLiteral("接收 ON AIR"));
    receiver.setPlaying(true);
    receiver.setCurrentIndex(0);
    receiver.setSearchText(QStringLiteral("中国"));
    receiver.setStationCountText(QStringLiteral("664 个电台"));
}

}  // namespace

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
    if (qEnvironmentVariableIntValue("KORVANE_SCREENSHOT_TUNED") == 1)
        show_tuned_station(receiver);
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
