#pragma once

#include "core/list_models.h"
#include "core/receiver_window.h"

#include <QtQml/qqml.h>

// Makes the core's window object and its list models known to the Korvane
// QML module by name, so that ui/app.qml can declare
// `required property ReceiverWindow receiver` and the QML tooling checks every
// use of it. None of them can be created from QML: the application core makes
// the one window and owns its models.
namespace korvane::qml {

struct ReceiverWindowType {
    Q_GADGET
    QML_FOREIGN(korvane::ReceiverWindow)
    QML_NAMED_ELEMENT(ReceiverWindow)
    QML_UNCREATABLE("made by the application core")
};

struct SidebarModelType {
    Q_GADGET
    QML_FOREIGN(korvane::SidebarModel)
    QML_NAMED_ELEMENT(SidebarModel)
    QML_UNCREATABLE("owned by the receiver window")
};

struct StationModelType {
    Q_GADGET
    QML_FOREIGN(korvane::StationModel)
    QML_NAMED_ELEMENT(StationModel)
    QML_UNCREATABLE("owned by the receiver window")
};

}  // namespace korvane::qml
