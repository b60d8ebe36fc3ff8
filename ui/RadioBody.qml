import QtQuick

Item {
    id: root

    implicitWidth: 1100
    implicitHeight: 369
}
