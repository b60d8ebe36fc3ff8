import QtQuick
import QtTest

// One panel key on its own: legend band and cap geometry, the lit look, and
// that only the cap reports clicks.
TestCase {
    id: testCase
    name: "PanelKey"
    when: windowShown
    visible: true
    width: 400
    height: 100

    property var key

    SignalSpy { id: clickSpy; signalName: "clicked" }

    function init() {
        const component = Qt.createComponent("qrc:/Korvane/PanelKey.qml")
        compare(component.status, Component.Ready, component.errorString())
        key = component.createObject(testCase, { x: 10, y: 10, legend: "[M1]", label: "1" })
        verify(key !== null)
        clickSpy.target = key
        clickSpy.clear()
    }

    function cleanup() {
        key.destroy()
        key = null
    }

    function part(name) {
        const item = findChild(key, name)
        verify(item !== null, "no element " + name)
        return item
    }

    function rectIn(item) {
        const p = item.mapToItem(key, 0, 0)
        return [p.x, p.y, item.width, item.height]
    }

    function test_geometry_follows_key_width_data() {
        return [
            { tag: "default", width: undefined, expected: 62 },
            { tag: "favourite", width: 130, expected: 130 },
            { tag: "play", width: 350, expected: 350 },
        ]
    }

    function test_geometry_follows_key_width(data) {
        if (data.width !== undefined)
            key.keyWidth = data.width
        compare([key.width, key.height], [data.expected, 35])
        compare(rectIn(part("legendBand")), [0, 0, data.expected, 9])
        compare(rectIn(part("cap")), [0, 11, data.expected, 24])
        compare(rectIn(part("capLabel")), [0, 11, data.expected, 24])
        const legend = part("legend")
        compare(legend.horizontalAlignment, Text.AlignHCenter)
        compare(legend.width, data.expected)
    }

    function test_empty_legend_keeps_its_band() {
        key.legend = ""
        compare(rectIn(part("legendBand")), [0, 0, 62, 9])
        compare(rectIn(part("cap")), [0, 11, 62, 24])
    }

    function test_legend_look() {
        const legend = part("legend")
        compare(legend.color, Qt.color("#ff6a5d"))
        compare(part("legendBand").opacity, 0.92)
        compare(legend.font.family, "JetBrains Mono")
        // The stored font itself draws it, not a substitute.
        compare(legend.fontInfo.family, "JetBrains Mono")
        fuzzyCompare(legend.font.letterSpacing, 0.1, 1 / 64)  // stored in 1/64 px
        compare(legend.text, "[M1]")
    }

    function test_lit_swaps_face_and_label_only() {
        const cap = part("cap")
        const label = part("capLabel")
        compare(label.color, Qt.color("#c6cbcc"))
        compare(cap.gradient.stops.length, 3)
        compare(cap.gradient.stops[0].color, Qt.color("#2b3034"))
        compare(cap.gradient.stops[1].position, 0.54)
        compare(cap.gradient.stops[1].color, Qt.color("#202428"))
        compare(cap.gradient.stops[2].color, Qt.color("#191c1f"))
        key.lit = true
        compare(label.color, Qt.color("#ffb3aa"))
        compare(cap.gradient.stops.length, 2)
        compare(cap.gradient.stops[0].color, Qt.color("#3a2220"))
        compare(cap.gradient.stops[1].color, Qt.color("#2a1a19"))
        compare(cap.border.color, Qt.color("#080a0b"))
        compare(cap.border.width, 1)
        compare(cap.radius, 3)
        compare(part("legend").color, Qt.color("#ff6a5d"))
        key.lit = false
        compare(label.color, Qt.color("#c6cbcc"))
        compare(cap.gradient.stops[0].color, Qt.color("#2b3034"))
    }

    function test_only_the_cap_is_clickable() {
        mouseClick(key, 31, 4)      // the legend band
        compare(clickSpy.count, 0)
        mouseClick(key, 31, 22)     // the cap
        compare(clickSpy.count, 1)
        mouseClick(key, 2, 34)
        compare(clickSpy.count, 2)
    }

    function test_pressing_changes_nothing_in_the_look() {
        const cap = part("cap")
        mousePress(key, 31, 22)
        compare(cap.gradient.stops[0].color, Qt.color("#2b3034"))
        compare(part("capLabel").color, Qt.color("#c6cbcc"))
        mouseRelease(key, 31, 22)
    }

    function test_cap_label_font_size() {
        compare(part("capLabel").font.pointSize, 10.5 * 0.75)  // 10.5 px at 96 dpi
    }
}
