import QtQuick
import QtTest

// The seven-segment digit on its own: which segments each value lights, the
// constant unlit ink, and the outlines fitted to the digit's size.
TestCase {
    id: testCase
    name: "SegmentDigit"
    when: windowShown
    visible: true
    width: 200
    height: 200

    readonly property var segmentNames: ["a", "b", "c", "d", "e", "f", "g"]
    property var digit

    function init() {
        const component = Qt.createComponent("qrc:/Korvane/SegmentDigit.qml")
        compare(component.status, Component.Ready, component.errorString())
        digit = component.createObject(testCase)
        verify(digit !== null)
    }

    function cleanup() {
        digit.destroy()
        digit = null
    }

    function segment(letter) {
        const item = findChild(digit, "segment" + letter.toUpperCase())
        verify(item !== null, "no segment " + letter)
        return item
    }

    function litSegments() {
        return segmentNames.filter(s => segment(s).lit).join("")
    }

    function test_lit_segments_data() {
        return [
            { tag: "0", value: 0, lit: "abcdef" },
            { tag: "1", value: 1, lit: "bc" },
            { tag: "2", value: 2, lit: "abdeg" },
            { tag: "3", value: 3, lit: "abcdg" },
            { tag: "4", value: 4, lit: "bcfg" },
            { tag: "5", value: 5, lit: "acdfg" },
            { tag: "6", value: 6, lit: "acdefg" },
            { tag: "7", value: 7, lit: "abc" },
            { tag: "8", value: 8, lit: "abcdefg" },
            { tag: "9", value: 9, lit: "abcdfg" },
            { tag: "10", value: 10, lit: "abcd" },
            { tag: "-1", value: -1, lit: "abcd" },
            { tag: "42", value: 42, lit: "abcd" },
        ]
    }

    function test_lit_segments(data) {
        digit.value = data.value
        compare(litSegments(), data.lit)
        for (const s of segmentNames) {
            const expected = data.lit.includes(s) ? Qt.color("#2b362e") : Qt.color("#192b362e")
            compare(segment(s).fillColor, expected, "segment " + s)
        }
    }

    function test_unlit_ink_ignores_lit_color_data() {
        return [
            { tag: "red", color: "#ff0000" },
            { tag: "clock ink", color: "#752b362e" },
        ]
    }

    function test_unlit_ink_ignores_lit_color(data) {
        digit.value = 7
        digit.litColor = data.color
        for (const s of segmentNames) {
            const expected = "abc".includes(s) ? Qt.color(data.color) : Qt.color("#192b362e")
            compare(segment(s).fillColor, expected, "segment " + s)
        }
    }

    function test_segments_cover_the_digit_and_fit_its_size() {
        digit.width = 11
        digit.height = 24
        digit.value = 8
        digit.litColor = "#ff0000"
        for (const s of segmentNames) {
            const seg = segment(s)
            compare(seg.x, 0)
            compare(seg.y, 0)
            compare(seg.width, 11)
            compare(seg.height, 24)
        }
        // The unit box stretched onto 11 × 24: b reaches the right edge, d
        // the bottom edge, g lies across the middle, and the space between
        // a, b, f and g stays empty.
        waitForRendering(digit)
        const image = grabImage(digit)
        const red = Qt.color("#ff0000")
        compare(Qt.color(image.pixel(10, 6)), red, "b at the right edge")
        compare(Qt.color(image.pixel(5, 23)), red, "d at the bottom edge")
        compare(Qt.color(image.pixel(5, 12)), red, "g in the middle")
        compare(Qt.color(image.pixel(5, 6)), Qt.color("#ffffff"), "nothing between the segments")
    }

    function test_lit_segment_is_painted_and_unlit_one_is_faint() {
        digit.value = 1
        waitForRendering(digit)
        const image = grabImage(digit)
        // Centre of b (lit) and of a (unlit) at 42 × 93.
        const lit = image.pixel(40, 24)
        const unlit = image.pixel(21, 4)
        compare(Qt.color(lit), Qt.color("#2b362e"))
        // The unlit ink at alpha 0x19 over the window's white.
        const ink = Qt.color("#192b362e")
        const over = c => 1 - (1 - c) * ink.a
        const painted = Qt.color(unlit)
        fuzzyCompare(painted.r, over(ink.r), 2 / 255)
        fuzzyCompare(painted.g, over(ink.g), 2 / 255)
        fuzzyCompare(painted.b, over(ink.b), 2 / 255)
    }
}
