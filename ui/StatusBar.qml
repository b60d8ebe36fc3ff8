import QtQuick

// The strip at the bottom of the body: product name, online lamp, the
// station directory's credit and the shown list's count on the left, the
// keyboard shortcuts on the right.
Rectangle {
    id: root

    property bool online: true
    property string stationCountText: ""

    implicitWidth: 1380
    implicitHeight: 28
    color: Theme.darkFill

    // One row with padding 16 and spacing 9: the six left cells keep their
    // natural widths from x 16, a spacer takes the rest, and the hint ends
    // 16 from the right edge. Every cell is centred vertically.
    Row {
        objectName: "statusLeftCells"
        x: 16
        y: 0
        height: root.height
        spacing: 9

        TextLabel {
            objectName: "productName"
            y: (root.height - height) / 2
            text: "KORVANE ZR-517"
            font.family: Theme.mono
            font.pointSize: 7.4 * 0.75  // 7.4 px
            font.letterSpacing: 1
            color: "#aeb4b3"
        }
        TextLabel {
            y: (root.height - height) / 2
            text: "·"
            font.family: Theme.mono
            font.pointSize: 7.4 * 0.75  // 7.4 px
            color: Theme.mutedText
        }
        Rectangle {
            objectName: "statusLamp"
            y: (root.height - height) / 2
            width: 4
            height: 4
            radius: 2
            color: root.online ? Theme.onlineLamp : Theme.accent
        }
        TextLabel {
            objectName: "directoryCredit"
            y: (root.height - height) / 2
            text: "radio-browser.info"
            font.family: Theme.mono
            font.pointSize: 7.4 * 0.75  // 7.4 px
            color: Theme.mutedText
        }
        TextLabel {
            y: (root.height - height) / 2
            text: "·"
            font.family: Theme.mono
            font.pointSize: 7.4 * 0.75  // 7.4 px
            color: Theme.mutedText
        }
        TextLabel {
            objectName: "stationCount"
            y: (root.height - height) / 2
            text: root.stationCountText
            font.family: Theme.mono
            font.pointSize: 7.4 * 0.75  // 7.4 px
            color: Theme.mutedText
        }
    }

    TextLabel {
        objectName: "shortcutHint"
        x: root.width - 16 - width
        y: (root.height - height) / 2
        text: "1–9 直选 · ← → 换台 · 空格 播放 · F 收藏 · S 设置"
        font.family: Theme.mono
        font.pixelSize: 7
        color: "#666d70"
    }
}
