import QtQuick

// One arrow button of a scroll bar: a press steps the bar once and keeps
// stepping while held.
Item {
    id: button

    // The ArrowScrollBar it belongs to.
    required property Item bar

    property alias direction: icon.direction
    property bool forward: false

    width: button.bar.vertical ? button.bar.width : button.bar.buttonLength
    height: button.bar.vertical ? button.bar.buttonLength : button.bar.height

    // One step, kept within the ends of the track.
    function step() {
        const amount = button.bar.stepSize > 0 ? button.bar.stepSize : 0.1
        const target = button.bar.position + (forward ? amount : -amount)
        button.bar.setPosition(Math.max(0, Math.min(1 - button.bar.size, target)))
    }

    ArrowIcon {
        id: icon
        objectName: button.objectName + "Icon"
        width: implicitWidth
        height: implicitHeight
        anchors.centerIn: parent
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onPressed: {
            button.step()
            repeat.interval = 350
            repeat.start()
        }
        onReleased: repeat.stop()
        onCanceled: repeat.stop()
    }

    Timer {
        id: repeat
        repeat: true
        onTriggered: {
            interval = 50
            button.step()
        }
    }
}
