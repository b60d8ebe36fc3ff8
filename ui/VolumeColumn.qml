import QtQuick

// The keypad's volume column: the "[音量 VOL]" caption, the knob picture and
// the volume number. The two texts share the spare height, so the caption
// stays at the top and the number starts 4 px under the knob.
Item {
    id: root

    // Set by the window, whose default it is.
    required property int volumeLevel
    property url knobSource: ""

    readonly property real spare: Math.max(0, height - caption.implicitHeight - 46 - number.implicitHeight - 2 * 4)

    implicitWidth: 54
    implicitHeight: 146

    Item {
        objectName: "volumeCaptionWrapper"
        x: 0
        y: 0
        width: 54
        height: caption.implicitHeight
        opacity: 0.92

        TextLabel {
            id: caption
            objectName: "volumeCaption"
            width: 54
            text: "[音量 VOL]"
            font.family: Theme.mono
            font.pointSize: 6.3 * 0.75  // 6.3 px
            font.letterSpacing: 0.1
            color: Theme.captionRed
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
        }
    }

    Image {
        id: knob
        objectName: "volumeKnob"
        x: 0
        y: caption.implicitHeight + root.spare / 2 + 4
        width: 46
        height: 46
        source: root.knobSource
        fillMode: Image.PreserveAspectFit
        smooth: true
        cache: false
        Accessible.role: Accessible.Graphic
    }

    TextLabel {
        id: number
        objectName: "volumeNumber"
        x: 0
        y: knob.y + knob.height + 4
        width: 54
        text: String(root.volumeLevel)
        font.family: Theme.mono
        font.pixelSize: 8
        color: Theme.dimGlyph
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignTop
    }
}
