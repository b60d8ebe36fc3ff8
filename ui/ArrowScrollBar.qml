import QtQuick
import QtQuick.Controls.Basic

// The standard scroll bar with an arrow button at each end. A press on an
// arrow steps the bar once, and keeps stepping while the button is held.
// The bar shows whenever there is something to scroll.
ScrollBar {
    id: scrollBar

    readonly property real buttonLength: 12
    readonly property bool scrollable: size < 1.0

    policy: scrollable ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    topPadding: vertical ? buttonLength : 2
    bottomPadding: vertical ? buttonLength : 2
    leftPadding: vertical ? 2 : buttonLength
    rightPadding: vertical ? 2 : buttonLength

    ScrollArrowButton {
        bar: scrollBar
        objectName: scrollBar.vertical ? "scrollUpArrow" : "scrollLeftArrow"
        direction: scrollBar.vertical ? "up" : "left"
    }

    ScrollArrowButton {
        bar: scrollBar
        objectName: scrollBar.vertical ? "scrollDownArrow" : "scrollRightArrow"
        direction: scrollBar.vertical ? "down" : "right"
        forward: true
        x: scrollBar.vertical ? 0 : scrollBar.width - width
        y: scrollBar.vertical ? scrollBar.height - height : 0
    }
}
