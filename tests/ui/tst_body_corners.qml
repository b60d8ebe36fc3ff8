import QtQuick
import QtTest

// The corner masks: each corner outside the rounded outline takes the
// outside colour, the inside of the outline keeps what lies below.
TestCase {
    id: testCase
    name: "BodyCorners"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Rectangle {
        id: below
        width: 100
        height: 60
        color: "#ffffff"
    }

    property var corners

    function initTestCase() {
        const component = Qt.createComponent("qrc:/Korvane/BodyCorners.qml")
        compare(component.status, Component.Ready, component.errorString())
        corners = component.createObject(below, { width: 100, height: 60, radius: 10,
                                                  outside: "#ff0000", borderColor: "#ffffff" })
        verify(corners !== null)
    }

    function test_each_corner_outside_the_arc_is_masked_data() {
        // [x, y] just inside each corner, and a point as far in on the
        // diagonal that lies inside the quarter circle.
        return [
            { tag: "top left", corner: [1, 1], inside: [5, 5] },
            { tag: "top right", corner: [98, 1], inside: [94, 5] },
            { tag: "bottom right", corner: [98, 58], inside: [94, 54] },
            { tag: "bottom left", corner: [1, 58], inside: [5, 54] },
        ]
    }

    function test_each_corner_outside_the_arc_is_masked(data) {
        const image = grabImage(below)
        compare(Qt.color(image.pixel(data.corner[0], data.corner[1])), Qt.color("#ff0000"))
        compare(Qt.color(image.pixel(data.inside[0], data.inside[1])), Qt.color("#ffffff"))
        compare(Qt.color(image.pixel(50, 1)), Qt.color("#ffffff"))
        compare(Qt.color(image.pixel(1, 30)), Qt.color("#ffffff"))
    }
}
