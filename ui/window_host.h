#pragma once

#include <QQmlApplicationEngine>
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

// Owns the QML engine that draws one ReceiverWindow. create() builds the
// element tree from ui/app.qml with every property at its default.
class WindowHost {
public:
    WindowHost();
    ~WindowHost();

    // Loads the window; an error text when the toolkit cannot provide it.
    std::optional<QString> create(ReceiverWindow& receiver);

    QQuickWindow* quickWindow() const { return window_; }
    QQmlApplicationEngine& engine() { return engine_; }

private:
    QQmlApplicationEngine engine_;
    QQuickWindow* window_ = nullptr;
};

}  // namespace korvane
