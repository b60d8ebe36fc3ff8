import QtQuick

// One key of the front panel: a small red legend printed above its cap.
// Only the cap takes clicks; the key shows itself lit when told to.
Item {
    id: root

    property bool lit: false
    property string legend: ""
    property real keyWidth: 62
    property string label: ""

    signal clicked()

    width: keyWidth
    height: 35
    implicitWidth: keyWidth
    implicitHeight: 35

    // The legend band takes what the cap and the spacing leave: y 0 to 9.
    Item {
        objectName: "legendBand"
        x: 0
        y: 0
        width: root.keyWidth
        height: root.height - 2 - cap.height
        opacity: 0.92

        TextLabel {
            objectName: "legend"
            anchors.fill: parent
            text: root.legend
            font.family: Theme.mono
            font.pointSize: 6.3 * 0.75  // 6.3 px
            font.letterSpacing: 0.1
            color: Theme.captionRed
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
        }
    }

    KeyCap {
        id: cap
        objectName: "cap"
        x: 0
        y: root.height - height
        width: root.keyWidth
        height: 24
        lit: root.lit
        text: root.label
        fontFamily: Theme.mono
        onClicked: root.clicked()
    }
}
