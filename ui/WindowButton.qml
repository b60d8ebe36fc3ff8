import QtQuick

// One of the title bar's three buttons: shared face, hand cursor, a click
// reports clicked(). kind is "minimize", "maximize" or "close".
Rectangle {
    id: root

    property string kind: "minimize"
    readonly property bool hovered: area.containsMouse
    readonly property color glyphColor: hovered ? (kind === "close" ? Theme.white : Theme.glyphHover) : Theme.dimGlyph
    readonly property bool red: kind === "close" && hovered

    signal clicked()

    width: 32
    height: 22
    radius: 2
    border.width: 1
    border.color: red ? "#7d1d15" : Theme.frameBorder
    gradient: Gradient {
        GradientStop { position: 0.0; color: root.red ? "#e04a3d" : Theme.faceLight }
        GradientStop { position: root.red ? 0.6 : 0.55; color: root.red ? "#c33326" : "#1a1e21" }
        GradientStop { position: 1.0; color: root.red ? "#a22a1f" : Theme.darkEdge }
    }

    Rectangle {
        objectName: "minimizeGlyph"
        visible: root.kind === "minimize"
        x: 11
        y: 10.4
        width: 10
        height: 1.2
        color: root.glyphColor
    }

    Rectangle {
        objectName: "maximizeGlyph"
        visible: root.kind === "maximize"
        x: 11
        y: 6.6
        width: 10
        height: 9
        radius: 1
        color: "transparent"
        border.width: 1.2
        border.color: root.glyphColor
    }

    TextLabel {
        objectName: "closeGlyph"
        visible: root.kind === "close"
        anchors.fill: parent
        text: "×"
        font.family: "Segoe UI"
        font.pixelSize: 14
        font.weight: Font.Normal
        color: root.glyphColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
