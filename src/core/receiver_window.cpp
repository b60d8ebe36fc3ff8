#include "core/receiver_window.h"

#include <algorithm>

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
    imageChanged(&knobImage_, &ReceiverWindow::knobImageChanged);
}

void ReceiverWindow::setGrilleImage(const QImage& image)
{
    if (image == grilleImage_)
        return;
    grilleImage_ = image;
    ++grilleSerial_;
    imageChanged(&grilleImage_, &ReceiverWindow::grilleImageChanged);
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

void ReceiverWindow::imageChanged(const void* key, void (ReceiverWindow::*changed)())
{
    if (holds_ == 0)
        Q_EMIT(this->*changed)();
    else if (!isHeld(key))
        held_.push_back({key, nullptr, [this, changed] { Q_EMIT(this->*changed)(); }});
}

bool ReceiverWindow::isHeld(const void* key) const
{
    return std::any_of(held_.begin(), held_.end(), [key](const Held& held) { return held.key == key; });
}

void ReceiverWindow::hold()
{
    ++holds_;
}

void ReceiverWindow::release()
{
    if (--holds_ > 0)
        return;
    // One at a time, each taken off the list before it goes out: what a
    // viewer does on it may run a handler, which holds and releases again
    // and so sends the rest itself.
    while (!held_.empty()) {
        const Held next = std::move(held_.front());
        held_.erase(held_.begin());
        next.send();
    }
}

ReceiverWindow::NotificationHold::NotificationHold(ReceiverWindow& window) : window_(&window)
{
    window.hold();
}

ReceiverWindow::NotificationHold::~NotificationHold()
{
    if (!window_.isNull())
        window_->release();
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
