import QtQuick
import Korvane

// A small triangle with rounded corners pointing up, down, left or right,
// filling the item; the scroll bars' arrow buttons carry it.
FilledPolygon {
    id: root

    property string direction: "up"
    property color color: "#8bffffff"

    implicitWidth: direction === "up" || direction === "down" ? 8 : 6
    implicitHeight: direction === "up" || direction === "down" ? 6 : 8

    corners: {
        const w = width, h = height
        switch (direction) {
        case "down": return [Qt.point(0, 0), Qt.point(w, 0), Qt.point(w / 2, h)]
        case "left": return [Qt.point(w, 0), Qt.point(w, h), Qt.point(0, h / 2)]
        case "right": return [Qt.point(0, 0), Qt.point(w, h / 2), Qt.point(0, h)]
        default: return [Qt.point(w / 2, 0), Qt.point(w, h), Qt.point(0, h)]
        }
    }
    cornerRadius: 1.2
    fillColor: root.color
}
