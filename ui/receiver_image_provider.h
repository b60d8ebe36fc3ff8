#pragma once

#include <QPointer>
#include <QQuickImageProvider>

namespace korvane {

class ReceiverWindow;

// Serves the knob and grille pictures the core computes:
// "image://receiver/knob/<n>" and "image://receiver/grille/<n>".
class ReceiverImageProvider : public QQuickImageProvider {
public:
    explicit ReceiverImageProvider(ReceiverWindow* window);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QPointer<ReceiverWindow> window_;  // UI thread only: requests are synchronous
};

}  // namespace korvane
