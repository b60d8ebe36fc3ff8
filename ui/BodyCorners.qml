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
    FilledPath {
        // top left
        x: 0; y: 0
        width: root.radius; height: root.radius
        visible: root.radius > 0
        fillColor: root.outside
        path: "M 0 0 L " + root.radius + " 0 A " + root.radius + " " + root.radius + " 0 0 0 0 " + root.radius + " Z"
    }
    FilledPath {
        // top right
        x: root.width - root.radius; y: 0
        width: root.radius; height: root.radius
        visible: root.radius > 0
        fillColor: root.outside
        path: "M " + root.radius + " 0 L " + root.radius + " " + root.radius + " A " + root.radius + " " + root.radius + " 0 0 0 0 0 Z"
    }
    FilledPath {
        // bottom right
        x: root.width - root.radius; y: root.height - root.radius
        width: root.radius; height: root.radius
        visible: root.radius > 0
        fillColor: root.outside
        path: "M " + root.radius + " " + root.radius + " L 0 " + root.radius + " A " + root.radius + " " + root.radius + " 0 0 0 " + root.radius + " 0 Z"
    }
    FilledPath {
        // bottom left
        x: 0; y: root.height - root.radius
        width: root.radius; height: root.radius
        visible: root.radius > 0
        fillColor: root.outside
        path: "M 0 " + root.radius + " L 0 0 A " + root.radius + " " + root.radius + " 0 0 0 " + root.radius + " " + root.radius + " Z"
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: root.radius
        border.width: 1
        border.color: root.borderColor
    }
}
