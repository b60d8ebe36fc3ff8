import QtQuick
import Korvane

// One seven-segment figure of the LCD. Each segment is a hexagon drawn in a
// 42 × 93 unit box stretched over the digit's own size, filled with litColor
// when lit and with the faint unlit ink otherwise. Values outside 0..9 show
// the top, both right and the bottom segment.
Item {
    id: root

    property int value: 0
    property color litColor: Theme.lcdInk
    // The unlit ink is a constant: it does not follow litColor.
    readonly property color unlitColor: "#192b362e"

    width: 42
    height: 93

    // True when value is one of the figures in list, compared as doubles so
    // that an integer matches only itself.
    function isAnyOf(list) {
        const v = Number(root.value)
        return list.some(n => Math.abs(v - n) < 0.000001)
    }

    // The closed outline of a segment, its unit-box corners mapped onto the
    // digit's rectangle.
    function outline(corners) {
        const sx = root.width / 42
        const sy = root.height / 93
        return corners.concat([corners[0]]).map(c => Qt.point(c[0] * sx, c[1] * sy))
    }

    // The path data that fills an outline.
    function pathData(points) {
        return points.map((p, i) => (i === 0 ? "M " : "L ") + p.x + " " + p.y).join(" ") + " Z"
    }

    FilledPath {
        id: segmentA
        // top
        objectName: "segmentA"
        readonly property bool lit: !root.isAnyOf([1, 4])
        readonly property var outlinePoints: root.outline([[9.83, 0], [32.17, 0], [35.7, 4.19], [32.17, 8.37], [9.83, 8.37], [6.3, 4.19]])
        fillColor: lit ? root.litColor : root.unlitColor
        path: root.pathData(outlinePoints)
        width: root.width
        height: root.height
    }

    FilledPath {
        id: segmentB
        // upper right
        objectName: "segmentB"
        readonly property bool lit: !root.isAnyOf([5, 6])
        readonly property var outlinePoints: root.outline([[39.9, 6.51], [42, 10.75], [42, 37.61], [39.9, 41.85], [37.8, 37.61], [37.8, 10.75]])
        fillColor: lit ? root.litColor : root.unlitColor
        path: root.pathData(outlinePoints)
        width: root.width
        height: root.height
    }

    FilledPath {
        id: segmentC
        // lower right
        objectName: "segmentC"
        readonly property bool lit: !root.isAnyOf([2])
        readonly property var outlinePoints: root.outline([[39.9, 51.15], [42, 55.39], [42, 82.25], [39.9, 86.49], [37.8, 82.25], [37.8, 55.39]])
        fillColor: lit ? root.litColor : root.unlitColor
        path: root.pathData(outlinePoints)
        width: root.width
        height: root.height
    }

    FilledPath {
        id: segmentD
        // bottom
        objectName: "segmentD"
        readonly property bool lit: !root.isAnyOf([1, 4, 7])
        readonly property var outlinePoints: root.outline([[9.83, 84.63], [32.17, 84.63], [35.7, 88.82], [32.17, 93], [9.83, 93], [6.3, 88.82]])
        fillColor: lit ? root.litColor : root.unlitColor
        path: root.pathData(outlinePoints)
        width: root.width
        height: root.height
    }

    FilledPath {
        id: segmentE
        // lower left
        objectName: "segmentE"
        readonly property bool lit: root.isAnyOf([0, 2, 6, 8])
        readonly property var outlinePoints: root.outline([[2.1, 51.15], [4.2, 55.39], [4.2, 82.25], [2.1, 86.49], [0, 82.25], [0, 55.39]])
        fillColor: lit ? root.litColor : root.unlitColor
        path: root.pathData(outlinePoints)
        width: root.width
        height: root.height
    }

    FilledPath {
        id: segmentF
        // upper left
        objectName: "segmentF"
        readonly property bool lit: root.isAnyOf([0, 4, 5, 6, 8, 9])
        readonly property var outlinePoints: root.outline([[2.1, 6.51], [4.2, 10.75], [4.2, 37.61], [2.1, 41.85], [0, 37.61], [0, 10.75]])
        fillColor: lit ? root.litColor : root.unlitColor
        path: root.pathData(outlinePoints)
        width: root.width
        height: root.height
    }

    FilledPath {
        id: segmentG
        // middle
        objectName: "segmentG"
        readonly property bool lit: root.isAnyOf([2, 3, 4, 5, 6, 8, 9])
        readonly property var outlinePoints: root.outline([[9.83, 42.3], [32.17, 42.3], [35.7, 46.49], [32.17, 50.67], [9.83, 50.67], [6.3, 46.49]])
        fillColor: lit ? root.litColor : root.unlitColor
        path: root.pathData(outlinePoints)
        width: root.width
        height: root.height
    }
}
