import QtQuick

Item {
    id: root

    implicitWidth: 1380
    implicitHeight: 52
}
