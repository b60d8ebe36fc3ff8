import QtQuick

// The receiver's liquid-crystal display: signal meter, "STEREO" mark, status
// line and clock on the top row; the dial frequency with its decimal point
// and the station's name and detail in the middle; the band box and the band
// legend at the bottom. Shows what it is given and takes no input.
Rectangle {
    id: root

    property string statusText: ""
    property string stationName: ""
    property string stationDetail: ""
    property string bandLabel: "FM"
    property int freqDigit1: 0
    property int freqDigit2: 0
    property int freqDigit3: 0
    property int freqDigit4: 0
    property int clockDigit1: 0
    property int clockDigit2: 0
    property int clockDigit3: 0
    property int clockDigit4: 0
    property bool playing: false

    readonly property color ink: Theme.lcdInk
    // The clock's ink is the full ink at alpha 0x75.
    readonly property color clockInk: "#752b362e"

    // The glass lies this far inside the frame on every side.
    readonly property int glassInset: 7
    // The rows' padding on the glass.
    readonly property int sidePadding: 12
    readonly property int topPadding: 8
    readonly property int bottomPadding: 7
    // The rows' heights: the top row that of the clock digits, the middle
    // row that of the large digits.
    readonly property int topRowHeight: 24
    readonly property int middleRowHeight: 93
    readonly property int bottomRowHeight: 17
    // The least gap between two rows.
    readonly property int minimumRowGap: 2
    // The fixed sizes of the two kinds of digit.
    readonly property size clockDigitSize: Qt.size(11, topRowHeight)
    readonly property size freqDigitSize: Qt.size(42, middleRowHeight)

    implicitWidth: 512
    implicitHeight: 170
    color: Theme.lcdFrame
    radius: 5
    border.width: 1
    border.color: "#040505"

    Rectangle {
        id: glass
        objectName: "lcdGlass"
        x: root.glassInset
        y: root.glassInset
        width: root.width - 2 * root.glassInset
        // Never lower than the three rows and their paddings need.
        height: Math.max(root.height - 2 * root.glassInset, rowsHeight + 2 * root.minimumRowGap)
        radius: 2
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#bdc7b8" }
            GradientStop { position: 0.46; color: "#aab5a4" }
            GradientStop { position: 1.0; color: "#97a291" }
        }

        // The three rows are spread top to bottom with equal gaps between
        // them (space-between), inside the paddings.
        readonly property int rowsHeight: root.topPadding + root.topRowHeight + root.middleRowHeight
                                          + root.bottomRowHeight + root.bottomPadding
        readonly property real rowWidth: width - 2 * root.sidePadding
        readonly property real gap: Math.max(root.minimumRowGap, (height - rowsHeight) / 2)

        Item {
            id: topRow
            objectName: "lcdTopRow"
            x: root.sidePadding
            y: root.topPadding
            width: glass.rowWidth
            height: root.topRowHeight

            // between the top row's cells
            readonly property int spacing: 9

            Item {
                id: meter
                objectName: "signalMeter"
                x: 0
                y: (topRow.height - height) / 2
                width: 23
                height: 18

                Repeater {
                    model: [5, 7, 9, 12, 16]
                    Rectangle {
                        required property int index
                        required property int modelData
                        objectName: "signalBar" + (index + 1)
                        x: index * 5
                        y: meter.height - height
                        width: 3
                        height: modelData
                        color: root.playing ? root.ink : "#b6c0b2"
                    }
                }
            }

            Rectangle {
                id: stereoBox
                objectName: "stereoBox"
                x: meter.x + meter.width + topRow.spacing
                y: (topRow.height - height) / 2
                width: 31
                height: 12
                radius: 1
                color: "transparent"
                border.width: 1
                border.color: "#592b362e"

                TextLabel {
                    anchors.fill: parent
                    text: "STEREO"
                    font.family: Theme.mono
                    font.pointSize: 6.4 * 0.75  // 6.4 px
                    font.letterSpacing: 0.9
                    color: root.ink
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            TextLabel {
                objectName: "statusLine"
                x: stereoBox.x + stereoBox.width + topRow.spacing
                y: (topRow.height - height) / 2
                text: root.statusText
                font.family: Theme.mono
                font.pointSize: 7.4 * 0.75  // 7.4 px
                font.letterSpacing: 1
                color: "#3f4c43"
                verticalAlignment: Text.AlignVCenter
            }

            // Packed against its right end: 9 px stay empty at the left.
            Item {
                id: clock
                objectName: "clock"
                x: topRow.width - width
                y: 0
                width: 66
                height: root.topRowHeight

                Row {
                    x: clock.width - width
                    spacing: 2

                    SegmentDigit {
                        objectName: "clockDigit1"
                        width: root.clockDigitSize.width
                        height: root.clockDigitSize.height
                        litColor: root.clockInk
                        value: root.clockDigit1
                    }
                    SegmentDigit {
                        objectName: "clockDigit2"
                        width: root.clockDigitSize.width
                        height: root.clockDigitSize.height
                        litColor: root.clockInk
                        value: root.clockDigit2
                    }
                    Item {
                        objectName: "clockColon"
                        width: 5
                        height: root.clockDigitSize.height

                        Rectangle { x: 1; y: 8; width: 3; height: 3; radius: 2; color: root.clockInk }
                        Rectangle { x: 1; y: 15; width: 3; height: 3; radius: 2; color: root.clockInk }
                    }
                    SegmentDigit {
                        objectName: "clockDigit3"
                        width: root.clockDigitSize.width
                        height: root.clockDigitSize.height
                        litColor: root.clockInk
                        value: root.clockDigit3
                    }
                    SegmentDigit {
                        objectName: "clockDigit4"
                        width: root.clockDigitSize.width
                        height: root.clockDigitSize.height
                        litColor: root.clockInk
                        value: root.clockDigit4
                    }
                }
            }
        }

        Item {
            id: middleRow
            objectName: "lcdMiddleRow"
            x: root.sidePadding
            y: topRow.y + topRow.height + glass.gap
            width: glass.rowWidth
            height: root.middleRowHeight

            // The last 4 px stay empty.
            Row {
                objectName: "frequency"
                x: 0
                y: 0
                width: 200
                height: root.middleRowHeight
                spacing: 3

                SegmentDigit {
                    objectName: "freqDigit1"
                    width: root.freqDigitSize.width
                    height: root.freqDigitSize.height
                    value: root.freqDigit1
                }
                SegmentDigit {
                    objectName: "freqDigit2"
                    width: root.freqDigitSize.width
                    height: root.freqDigitSize.height
                    value: root.freqDigit2
                }
                Item {
                    objectName: "decimalPointCell"
                    width: 16
                    height: root.middleRowHeight

                    Rectangle {
                        objectName: "decimalPoint"
                        x: 6
                        y: 84
                        width: 4
                        height: 4
                        radius: 2
                        color: root.ink
                        // Case-sensitive, whole-string: only the FM band
                        // has a decimal dial.
                        visible: root.bandLabel === "FM"
                    }
                }
                SegmentDigit {
                    objectName: "freqDigit3"
                    width: root.freqDigitSize.width
                    height: root.freqDigitSize.height
                    value: root.freqDigit3
                }
                SegmentDigit {
                    objectName: "freqDigit4"
                    width: root.freqDigitSize.width
                    height: root.freqDigitSize.height
                    value: root.freqDigit4
                }
            }

            Column {
                id: stationTextColumn
                objectName: "stationTextColumn"
                x: middleRow.width - width
                y: middleRow.height - height - 4
                width: 250
                spacing: 3

                TextLabel {
                    objectName: "stationNameLine"
                    width: stationTextColumn.width
                    text: root.stationName
                    font.pointSize: 12.5 * 0.75  // 12.5 px
                    font.weight: Font.DemiBold
                    color: "#253028"
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideRight
                }
                TextLabel {
                    objectName: "stationDetailLine"
                    width: stationTextColumn.width
                    text: root.stationDetail
                    font.family: Theme.mono
                    font.pixelSize: 8
                    color: "#4b573f"
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideRight
                }
            }
        }

        Item {
            id: bottomRow
            objectName: "lcdBottomRow"
            x: root.sidePadding
            y: middleRow.y + middleRow.height + glass.gap
            width: glass.rowWidth
            height: root.bottomRowHeight

            Rectangle {
                objectName: "bandBox"
                x: 0
                y: (bottomRow.height - height) / 2
                width: 28
                height: 15
                radius: 1
                color: "transparent"
                border.width: 1
                border.color: "#7d887a"

                TextLabel {
                    objectName: "bandText"
                    anchors.fill: parent
                    text: root.bandLabel
                    font.family: Theme.mono
                    font.pixelSize: 9
                    font.weight: Font.Bold
                    color: root.ink
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            TextLabel {
                objectName: "rangeLegend"
                x: bottomRow.width - width
                y: (bottomRow.height - height) / 2
                text: "FM 87.5–108 · MW 522–1620"
                font.family: Theme.mono
                font.pointSize: 6.6 * 0.75  // 6.6 px
                color: "#4b573f"
            }
        }
    }
}
