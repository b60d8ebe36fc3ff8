import QtQuick

Item {
    id: root

    implicitWidth: 248
    implicitHeight: 766
}
