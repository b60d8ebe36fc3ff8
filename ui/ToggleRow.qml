import QtQuick

// One settings row: title over caption on the left, an on/off switch on the
// right, a faint divider below. It shows `on` as given and reports a click
// anywhere on the row through toggled(); it never changes `on` itself. The
// knob slides and changes colour over 110 ms whenever `on` changes.
Rectangle {
    id: root

    property string title
    property string caption
    property bool on: false
    // Position of the knob in the track; follows `on`, animated.
    property real knobX: on ? 21 : 2

    signal toggled()

    implicitWidth: 398
    implicitHeight: 44
    height: 44
    color: "transparent"

    Behavior on knobX {
        NumberAnimation {
            duration: 110
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    Column {
        objectName: "toggleTexts"
        x: 2
        y: (root.height - height) / 2
        width: root.width - 56
        spacing: 2

        TextLabel {
            objectName: "toggleTitle"
            width: parent.width
            text: root.title
            font.pixelSize: 11
            color: root.on ? "#e8ebe7" : Theme.plainLabel
        }
        TextLabel {
            objectName: "toggleCaption"
            width: parent.width
            text: root.caption
            font.family: Theme.mono
            font.pointSize: 6.2 * 0.75  // 6.2 px
            font.letterSpacing: 1
            color: Theme.captionGrey
        }
    }

    Rectangle {
        objectName: "toggleTrack"
        x: root.width - 42
        y: 12
        width: 40
        height: 20
        radius: 10
        gradient: root.on ? onTrack : offTrack

        Gradient {
            id: onTrack
            GradientStop { position: 0.0; color: "#3a201d" }
            GradientStop { position: 1.0; color: "#2a1513" }
        }
        Gradient {
            id: offTrack
            GradientStop { position: 0.0; color: Theme.faceLight }
            GradientStop { position: 1.0; color: Theme.faceDarker }
        }

        Rectangle {
            objectName: "toggleKnob"
            x: root.knobX
            y: 2
            width: 15
            height: 15
            radius: 7.5
            color: root.on ? Theme.accent : "#5d6467"

            Behavior on color {
                ColorAnimation { duration: 110 }
            }
        }
    }

    Rectangle {
        objectName: "toggleDivider"
        x: 0
        y: 43
        width: root.width
        height: 1
        color: Theme.divider
    }

    MouseArea {
        objectName: "toggleClickArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled()
    }
}
