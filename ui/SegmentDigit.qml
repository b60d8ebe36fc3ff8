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

    // The box the segments' corners are given in, stretched over the digit;
    // at the default size a unit is a pixel.
    readonly property size unitSize: Qt.size(42, 93)

    width: unitSize.width
    height: unitSize.height

    // True when value is one of the figures in list.
    function isAnyOf(list) {
        return list.includes(root.value)
    }

    FilledPolygon {
        id: segmentA
        // top
        objectName: "segmentA"
        readonly property bool lit: !root.isAnyOf([1, 4])
        corners: [Qt.point(9.83, 0), Qt.point(32.17, 0), Qt.point(35.7, 4.19), Qt.point(32.17, 8.37), Qt.point(9.83, 8.37), Qt.point(6.3, 4.19)]
        fillColor: lit ? root.litColor : root.unlitColor
        unitSize: root.unitSize
        width: root.width
        height: root.height
    }

    FilledPolygon {
        id: segmentB
        // upper right
        objectName: "segmentB"
        readonly property bool lit: !root.isAnyOf([5, 6])
        corners: [Qt.point(39.9, 6.51), Qt.point(42, 10.75), Qt.point(42, 37.61), Qt.point(39.9, 41.85), Qt.point(37.8, 37.61), Qt.point(37.8, 10.75)]
        fillColor: lit ? root.litColor : root.unlitColor
        unitSize: root.unitSize
        width: root.width
        height: root.height
    }

    FilledPolygon {
        id: segmentC
        // lower right
        objectName: "segmentC"
        readonly property bool lit: !root.isAnyOf([2])
        corners: [Qt.point(39.9, 51.15), Qt.point(42, 55.39), Qt.point(42, 82.25), Qt.point(39.9, 86.49), Qt.point(37.8, 82.25), Qt.point(37.8, 55.39)]
        fillColor: lit ? root.litColor : root.unlitColor
        unitSize: root.unitSize
        width: root.width
        height: root.height
    }

    FilledPolygon {
        id: segmentD
        // bottom
        objectName: "segmentD"
        readonly property bool lit: !root.isAnyOf([1, 4, 7])
        corners: [Qt.point(9.83, 84.63), Qt.point(32.17, 84.63), Qt.point(35.7, 88.82), Qt.point(32.17, 93), Qt.point(9.83, 93), Qt.point(6.3, 88.82)]
        fillColor: lit ? root.litColor : root.unlitColor
        unitSize: root.unitSize
        width: root.width
        height: root.height
    }

    FilledPolygon {
        id: segmentE
        // lower left
        objectName: "segmentE"
        readonly property bool lit: root.isAnyOf([0, 2, 6, 8])
        corners: [Qt.point(2.1, 51.15), Qt.point(4.2, 55.39), Qt.point(4.2, 82.25), Qt.point(2.1, 86.49), Qt.point(0, 82.25), Qt.point(0, 55.39)]
        fillColor: lit ? root.litColor : root.unlitColor
        unitSize: root.unitSize
        width: root.width
        height: root.height
    }

    FilledPolygon {
        id: segmentF
        // upper left
        objectName: "segmentF"
        readonly property bool lit: root.isAnyOf([0, 4, 5, 6, 8, 9])
        corners: [Qt.point(2.1, 6.51), Qt.point(4.2, 10.75), Qt.point(4.2, 37.61), Qt.point(2.1, 41.85), Qt.point(0, 37.61), Qt.point(0, 10.75)]
        fillColor: lit ? root.litColor : root.unlitColor
        unitSize: root.unitSize
        width: root.width
        height: root.height
    }

    FilledPolygon {
        id: segmentG
        // middle
        objectName: "segmentG"
        readonly property bool lit: root.isAnyOf([2, 3, 4, 5, 6, 8, 9])
        corners: [Qt.point(9.83, 42.3), Qt.point(32.17, 42.3), Qt.point(35.7, 46.49), Qt.point(32.17, 50.67), Qt.point(9.83, 50.67), Qt.point(6.3, 46.49)]
        fillColor: lit ? root.litColor : root.unlitColor
        unitSize: root.unitSize
        width: root.width
        height: root.height
    }
}
