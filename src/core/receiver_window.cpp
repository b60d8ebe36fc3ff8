#include "core/receiver_window.h"

namespace korvane {

ReceiverWindow::ReceiverWindow(QObject* parent) : QObject(parent) {}

ReceiverWindow::~ReceiverWindow() = default;

// A new picture also gets a new address, so that the window loads it again;
// the same pixels once more change nothing.
void ReceiverWindow::setKnobImage(const QImage& image)
{
    if (image == knobImage_)
        return;
    knobImage_ = image;
    ++knobSerial_;
    Q_EMIT knobImageChanged();
}

void ReceiverWindow::setGrilleImage(const QImage& image)
{
    if (image == grilleImage_)
        return;
    grilleImage_ = image;
    ++grilleSerial_;
    Q_EMIT grilleImageChanged();
}

QString ReceiverWindow::knobImageUrl() const
{
    if (knobImage_.isNull())
        return {};
    return QStringLiteral("image://receiver/knob/%1").arg(knobSerial_);
}

QString ReceiverWindow::grilleImageUrl() const
{
    if (grilleImage_.isNull())
        return {};
    return QStringLiteral("image://receiver/grille/%1").arg(grilleSerial_);
}

std::optional<QString> ReceiverWindow::show()
{
    if (platformWindow_.isNull())
        return QStringLiteral("the receiver window has no platform window");
    platformWindow_->show();
    return std::nullopt;
}

std::optional<QString> ReceiverWindow::hide()
{
    if (platformWindow_.isNull())
        return QStringLiteral("the receiver window has no platform window");
    platformWindow_->hide();
    return std::nullopt;
}

}  // namespace korvane
