import QtQuick
import QtQuick.Shapes

// Paints the window background over the four corners outside the body's
// rounded outline and redraws the outline on top: the software renderer clips
// only to rectangles, so this gives the body's content its rounded edge.
Item {
    id: root

    property real radius: 10
    property color outside: Theme.windowBackground
    property color borderColor: Theme.frameBorder

    Shape {
        anchors.fill: parent
        visible: root.radius > 0

        ShapePath {
            strokeWidth: -1
            fillColor: root.outside
            startX: 0; startY: 0
            PathLine { x: root.radius; y: 0 }
            PathArc { x: 0; y: root.radius; radiusX: root.radius; radiusY: root.radius; direction: PathArc.Counterclockwise }
            PathLine { x: 0; y: 0 }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: root.outside
            startX: root.width; startY: 0
            PathLine { x: root.width; y: root.radius }
            PathArc { x: root.width - root.radius; y: 0; radiusX: root.radius; radiusY: root.radius; direction: PathArc.Counterclockwise }
            PathLine { x: root.width; y: 0 }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: root.outside
            startX: root.width; startY: root.height
            PathLine { x: root.width - root.radius; y: root.height }
            PathArc { x: root.width; y: root.height - root.radius; radiusX: root.radius; radiusY: root.radius; direction: PathArc.Counterclockwise }
            PathLine { x: root.width; y: root.height }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: root.outside
            startX: 0; startY: root.height
            PathLine { x: 0; y: root.height - root.radius }
            PathArc { x: root.radius; y: root.height; radiusX: root.radius; radiusY: root.radius; direction: PathArc.Counterclockwise }
            PathLine { x: 0; y: root.height }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: root.radius
        border.width: 1
        border.color: root.borderColor
    }
}
