import QtQuick

// One row of the view-tab list: dot, label and station count; the selected
// row has the red bar and warm face. A click asks for the view at `index`.
Rectangle {
    id: root

    // The model row (label, countText, count, selected) and its position.
    property var item: ({})
    property int index: -1

    readonly property bool isSelected: root.item?.selected === true

    signal selectView(int index)

    implicitWidth: 224
    implicitHeight: 32
    width: 224
    radius: 3
    border.width: 1
    border.color: isSelected ? "#6b2b24" : Theme.darkFill
    gradient: isSelected ? selectedFace : plainFace

    Gradient {
        id: selectedFace
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: "#3a1b18" }
        GradientStop { position: 0.8; color: "#221413" }
    }
    Gradient {
        id: plainFace
        GradientStop { position: 0.0; color: "#1e2124" }
        GradientStop { position: 1.0; color: Theme.faceDarker }
    }

    Rectangle {
        objectName: "accentBar"
        x: 0
        y: 5
        width: 2
        height: 22
        color: root.isSelected ? Theme.accent : "transparent"
    }

    Rectangle {
        objectName: "tabDot"
        x: 10
        y: 13.5
        width: 5
        height: 5
        radius: 2.5
        color: root.isSelected ? Theme.accent : "#34393c"
    }

    TextLabel {
        objectName: "tabLabel"
        x: 22
        y: 0
        width: implicitWidth
        height: 32
        text: root.item?.label ?? ""
        font.pointSize: 11.5 * 0.75  // 11.5 px
        color: root.isSelected ? "#f0d9d4" : Theme.plainLabel
        verticalAlignment: Text.AlignVCenter
    }

    TextLabel {
        objectName: "tabCount"
        x: 178
        y: 0
        width: 38
        height: 32
        text: root.item?.countText ?? ""
        font.family: Theme.mono
        font.pointSize: 8.5 * 0.75  // 8.5 px
        color: root.isSelected ? "#e08a7e" : Theme.mutedText
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        objectName: "tabClickArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.selectView(root.index)
    }
}
