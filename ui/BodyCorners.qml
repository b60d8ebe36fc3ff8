import QtQuick
import Korvane

// Paints the window background over the four corners outside the body's
// rounded outline and redraws the outline on top: the software renderer clips
// only to rectangles, so this gives the body's content its rounded edge.
Item {
    id: root

    property real radius: 10
    property color outside: Theme.windowBackground
    property color borderColor: Theme.frameBorder

    // Each corner: the square the radius spans less the quarter disc the
    // outline rounds it by.
    CornerMask {
        x: 0; y: 0
        width: root.radius; height: root.radius
        visible: root.radius > 0
        fillColor: root.outside
        corner: Qt.TopLeftCorner
        radius: root.radius
    }
    CornerMask {
        x: root.width - root.radius; y: 0
        width: root.radius; height: root.radius
        visible: root.radius > 0
        fillColor: root.outside
        corner: Qt.TopRightCorner
        radius: root.radius
    }
    CornerMask {
        x: root.width - root.radius; y: root.height - root.radius
        width: root.radius; height: root.radius
        visible: root.radius > 0
        fillColor: root.outside
        corner: Qt.BottomRightCorner
        radius: root.radius
    }
    CornerMask {
        x: 0; y: root.height - root.radius
        width: root.radius; height: root.radius
        visible: root.radius > 0
        fillColor: root.outside
        corner: Qt.BottomLeftCorner
        radius: root.radius
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: root.radius
        border.width: 1
        border.color: root.borderColor
    }
}
