import QtQuick

Item {
    id: root

    width: 1400
    height: 900
}
