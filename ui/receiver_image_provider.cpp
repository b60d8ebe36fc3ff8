/*
 * Hands the engine the receiver window's current knob or grille picture, chosen by the prefix of
 * the request id.
 */
#include "receiver_image_provider.h"

#include "core/receiver_window.h"

namespace korvane {

ReceiverImageProvider::ReceiverImageProvider(ReceiverWindow* window)
    : QQuickImageProvider(QQuickImageProvider::Image), window_(window)
{
}

QImage ReceiverImageProvider::requestImage(const QString& id, QSize* size, const QSize&)
{
    QImage image;
    // If the window is gone or the prefix is unknown, a null image with an empty size is returned.
    if (!window_.isNull()) {
        // Only the prefix counts; the rest of the id is not read.
        if (id.startsWith(QStringLiteral("knob/")))
            image = window_->knobImage();
        else if (id.startsWith(QStringLiteral("grille/")))
            image = window_->grilleImage();
    }
    if (size != nullptr)
        *size = image.size();
    return image;
}

}  // namespace korvane
