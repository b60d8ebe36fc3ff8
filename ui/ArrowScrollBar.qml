import QtQuick

// A scroll bar for a flickable, with an arrow button at each end, drawn with
// plain Qt Quick items: a rounded handle on a clear track between the two
// buttons. A press on an arrow steps the bar once, and keeps stepping while
// the button is held; a press on the track moves the handle's near edge to
// the pointer and a drag moves the handle. The bar shows only while there is
// something to scroll: a list that fits, or an empty one, has no bar at all,
// not even for a frame, and assistive technology reports it as not showing.
Item {
    id: root

    required property Flickable flickable
    property int orientation: Qt.Vertical
    // The part of the content one arrow press scrolls by (0: a tenth).
    property real stepSize: 0

    readonly property bool vertical: orientation === Qt.Vertical
    readonly property real buttonLength: 12
    // The visible part of the content and where it starts, both as parts of
    // the content's length.
    readonly property real size: Math.min(1, vertical ? flickable.visibleArea.heightRatio
                                                      : flickable.visibleArea.widthRatio)
    readonly property real position: vertical ? flickable.visibleArea.yPosition : flickable.visibleArea.xPosition
    readonly property bool scrollable: size < 1.0
    readonly property bool pressed: track.pressed

    readonly property real topPadding: vertical ? buttonLength : 2
    readonly property real bottomPadding: vertical ? buttonLength : 2
    readonly property real leftPadding: vertical ? 2 : buttonLength
    readonly property real rightPadding: vertical ? 2 : buttonLength
    readonly property real availableWidth: width - leftPadding - rightPadding
    readonly property real availableHeight: height - topPadding - bottomPadding
    // The handle is never shorter than the bar is thick.
    readonly property real minimumSize: vertical ? width / height : height / width
    readonly property real visualSize: Math.max(minimumSize, Math.min(1, size))
    readonly property real visualPosition: size >= 1 ? 0
        : Math.max(0, Math.min(1 - visualSize, position * (1 - visualSize) / (1 - size)))

    implicitWidth: vertical ? 10 : 0
    implicitHeight: vertical ? 0 : 10
    visible: scrollable
    Accessible.role: Accessible.ScrollBar

    // Scrolls the flickable so that the visible part starts at `value`.
    function setPosition(value) {
        if (vertical)
            flickable.contentY = flickable.originY + value * flickable.contentHeight
        else
            flickable.contentX = flickable.originX + value * flickable.contentWidth
    }

    Rectangle {
        id: handle
        objectName: root.objectName + "Handle"
        x: root.leftPadding + (root.vertical ? 0 : root.visualPosition * root.availableWidth)
        y: root.topPadding + (root.vertical ? root.visualPosition * root.availableHeight : 0)
        width: root.vertical ? root.availableWidth : root.visualSize * root.availableWidth
        height: root.vertical ? root.visualSize * root.availableHeight : root.availableHeight
        radius: Math.min(width, height) / 2
        color: root.pressed ? "#353637" : "#bdbdbd"
        opacity: 0.75
    }

    // The whole bar takes presses; one on the track or the handle drags. A
    // bar with nothing to scroll is hidden and lets presses through to what
    // lies below it.
    MouseArea {
        id: track
        anchors.fill: parent

        property real offset: 0

        function positionAt(point) {
            return root.vertical ? (point.y - root.topPadding) / root.availableHeight
                                 : (point.x - root.leftPadding) / root.availableWidth
        }
        function follow(point) {
            root.setPosition(Math.max(0, Math.min(1 - root.size, positionAt(point) - offset)))
        }

        onPressed: (mouse) => {
            offset = Math.max(0, Math.min(root.size, positionAt(mouse) - root.position))
            follow(mouse)
        }
        onPositionChanged: (mouse) => follow(mouse)
    }

    ScrollArrowButton {
        bar: root
        objectName: root.vertical ? "scrollUpArrow" : "scrollLeftArrow"
        direction: root.vertical ? "up" : "left"
    }

    ScrollArrowButton {
        bar: root
        objectName: root.vertical ? "scrollDownArrow" : "scrollRightArrow"
        direction: root.vertical ? "down" : "right"
        forward: true
        x: root.vertical ? 0 : root.width - width
        y: root.vertical ? root.height - height : 0
    }
}
