#pragma once

#include <QPoint>
#include <QQmlApplicationEngine>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class QQuickWindow;

namespace korvane {

class ReceiverWindow;

// Registers the two stored fonts with the application's font collection,
// once; later calls do nothing. Needs the application object.
void register_stored_fonts();

// Makes the core's types that ui/app.qml names (ReceiverWindow and its list
// models) known to the Korvane module. The module is linked statically, so
// its generated registration runs only when called; calling it again does
// nothing.
void register_receiver_types();

// The window's size and place on a screen whose work area is smaller than
// the content: the largest uniformly scaled size that fits the work area,
// centred in it, and the scale at which the content fills that size.
struct WindowFit {
    QSize size;
    QPoint position;
    qreal scale = 1;
};

// The fit of content of size `content` (logical pixels) into the work area
// `available`; none when the content fits as it is, or when the work area is
// empty (a screen that reports none).
std::optional<WindowFit> fit_to_work_area(QSize content, QRect available);

// Owns the QML engine that draws one ReceiverWindow. create() builds the
// element tree from ui/app.qml with every property at its default.
class WindowHost {
public:
    WindowHost();
    ~WindowHost();

    // Loads the window; an error text when the toolkit cannot provide it.
    std::optional<QString> create(ReceiverWindow& receiver);

    // Before the window first shows: fitToWorkArea() with the work area of
    // the window's screen. Only on a native windowing back end: the
    // offscreen one's screen is a stand-in of no real size, and there the
    // window stays 1400 x 900.
    void fitToScreen();

    // Where the work area is too small for the window, makes the window the
    // fitted size, fixed, places it in the work area and scales the content
    // down to fill it; otherwise changes nothing. The window keeps that size
    // from then on.
    void fitToWorkArea(QRect available);

    QQuickWindow* quickWindow() const { return window_; }
    QQmlApplicationEngine& engine() { return engine_; }

private:
    QQmlApplicationEngine engine_;
    QQuickWindow* window_ = nullptr;
};

}  // namespace korvane
