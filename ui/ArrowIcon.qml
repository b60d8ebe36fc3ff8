import QtQuick
import Korvane

// A small triangle with rounded corners pointing up, down, left or right,
// filling the item; the scroll bars' arrow buttons carry it.
FilledPath {
    id: root

    property string direction: "up"
    property color color: "#8bffffff"
    property real cornerRadius: 1.2

    implicitWidth: direction === "up" || direction === "down" ? 8 : 6
    implicitHeight: direction === "up" || direction === "down" ? 6 : 8

    function corners() {
        const w = width, h = height
        switch (direction) {
        case "down": return [[0, 0], [w, 0], [w / 2, h]]
        case "left": return [[w, 0], [w, h], [0, h / 2]]
        case "right": return [[0, 0], [w, h / 2], [0, h]]
        default: return [[w / 2, 0], [w, h], [0, h]]
        }
    }

    // Each corner is cut `cornerRadius` along both of its edges and the cut
    // bridged by a curve through the corner point.
    function svgPath() {
        const points = corners()
        const toward = (from, to) => {
            const dx = to[0] - from[0], dy = to[1] - from[1]
            const length = Math.hypot(dx, dy)
            const step = Math.min(cornerRadius, length / 2) / length
            return [from[0] + dx * step, from[1] + dy * step]
        }
        let path = ""
        for (let i = 0; i < 3; ++i) {
            const corner = points[i]
            const before = toward(corner, points[(i + 2) % 3])
            const after = toward(corner, points[(i + 1) % 3])
            path += (i === 0 ? "M " : " L ") + before[0] + " " + before[1]
                  + " Q " + corner[0] + " " + corner[1] + " " + after[0] + " " + after[1]
        }
        return path + " Z"
    }

    fillColor: root.color
    path: root.svgPath()
}
