import QtQuick

// The face shared by the genre and area chips: a rounded button as wide as
// its label plus the given padding, 23 high. A click reports clicked().
Rectangle {
    id: root

    property string text
    property bool selected: false
    // Label width plus this is the chip's width.
    property real extraWidth: 16

    signal clicked()

    width: label.implicitWidth + extraWidth
    height: 23
    implicitWidth: width
    implicitHeight: height
    radius: 3
    border.width: 1
    border.color: selected ? "#7a3a32" : Theme.lcdFrame
    gradient: selected ? selectedFace : plainFace

    Gradient {
        id: selectedFace
        GradientStop { position: 0.0; color: Theme.warmBorder }
        GradientStop { position: 1.0; color: "#2a1817" }
    }
    Gradient {
        id: plainFace
        GradientStop { position: 0.0; color: Theme.faceLight }
        GradientStop { position: 1.0; color: Theme.faceDark }
    }

    TextLabel {
        id: label
        objectName: "chipLabel"
        x: 8
        y: 0
        width: implicitWidth
        height: 23
        text: root.text
        font.pointSize: 10.5 * 0.75  // 10.5 px
        color: root.selected ? "#ffb0a7" : "#a9afb0"
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        objectName: "chipClickArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
