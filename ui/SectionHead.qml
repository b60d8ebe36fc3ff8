import QtQuick

// A section head of the left panel: red marker, title and small caption. The
// width the two texts leave in the row is shared equally between their cells.
Item {
    id: root

    property string title
    property string caption

    readonly property real spare: Math.max(0, width - 14 - 4 - titleText.implicitWidth - captionText.implicitWidth)

    implicitWidth: 224
    implicitHeight: 11

    Rectangle {
        objectName: "sectionMarker"
        x: 0
        y: (root.height - height) / 2
        width: 4
        height: 4
        color: Theme.accent
    }

    TextLabel {
        id: titleText
        objectName: "sectionTitle"
        x: 11
        y: (root.height - height) / 2
        width: implicitWidth + root.spare / 2
        text: root.title
        font.pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
        color: "#c4c9c9"
    }

    TextLabel {
        id: captionText
        objectName: "sectionCaption"
        x: titleText.x + titleText.width + 7
        y: (root.height - height) / 2
        width: implicitWidth + root.spare / 2
        text: root.caption
        font.family: Theme.mono
        font.pointSize: 5.8 * 0.75  // 5.8 px
        font.letterSpacing: 1
        color: Theme.captionRed
        opacity: 0.9
    }
}
