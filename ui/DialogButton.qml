import QtQuick

// A dialog button: gradient face, thin border, centred label, hand cursor.
Rectangle {
    id: root

    property string label
    property color topColor: Theme.faceLight
    property color bottomColor: Theme.faceDark
    property color labelColor: Theme.secondaryText

    signal clicked()

    radius: 3
    border.width: 1
    border.color: Theme.secondaryBorder
    gradient: Gradient {
        GradientStop { position: 0.0; color: root.topColor }
        GradientStop { position: 1.0; color: root.bottomColor }
    }

    TextLabel {
        objectName: "buttonLabel"
        anchors.fill: parent
        text: root.label
        font.pixelSize: 10
        color: root.labelColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        objectName: "buttonArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
