import QtQuick
import QtTest

// The frame and title bar: geometry of Part of the window's layout and the
// three buttons, drag and double click.
TestCase {
    id: testCase
    name: "Frame"
    when: windowShown

    property QtObject receiver
    property var window

    SignalSpy { id: dragSpy; signalName: "dragWindow" }
    SignalSpy { id: maxSpy; signalName: "toggleMaximize" }
    SignalSpy { id: minSpy; signalName: "minimizeWindow" }
    SignalSpy { id: closeSpy; signalName: "closeWindow" }

    function init() {
        receiver = Receivers.create()
        window = Receivers.load(receiver)
        verify(window !== null)
        window.visible = true
        for (const spy of [dragSpy, maxSpy, minSpy, closeSpy]) {
            spy.target = receiver
            spy.clear()
        }
        waitForRendering(window.contentItem)
    }

    function cleanup() {
        window.destroy()
        window = null
    }

    function find(name) {
        const item = findChild(window.contentItem, name)
        verify(item !== null, "no element " + name)
        return item
    }

    function rectOf(name) {
        const item = find(name)
        const p = item.mapToItem(null, 0, 0)
        return [p.x, p.y, item.width, item.height]
    }

    function test_window() {
        compare(window.width, 1400)
        compare(window.height, 900)
        compare(window.title, "KORVANE ZR-517")
        compare(window.color, Qt.color("#0a0b0c"))
        verify(window.flags & Qt.FramelessWindowHint)
    }

    function test_geometry_data() {
        return [
            { tag: "body", name: "body", rect: [10, 10, 1380, 880] },
            { tag: "titleBar", name: "titleBar", rect: [10, 10, 1380, 34] },
            { tag: "header", name: "header", rect: [10, 44, 1380, 52] },
            { tag: "mainArea", name: "mainArea", rect: [10, 96, 1380, 766] },
            { tag: "leftPanel", name: "leftPanel", rect: [10, 96, 248, 766] },
            { tag: "column", name: "column", rect: [258, 96, 1132, 766] },
            { tag: "radioBody", name: "radioBody", rect: [274, 108, 1100, 369] },
            { tag: "listPanel", name: "listPanel", rect: [274, 489, 1100, 373] },
            { tag: "statusBar", name: "statusBar", rect: [10, 862, 1380, 28] },
            { tag: "brandGroup", name: "brandGroup", rect: [24, undefined, undefined, undefined] },
            { tag: "subtitleArea", name: "subtitleArea", rect: [undefined, 10, undefined, 34] },
            { tag: "windowButtons", name: "windowButtons", rect: [1279, 16, 104, 22] },
            { tag: "minimizeButton", name: "minimizeButton", rect: [1279, 16, 32, 22] },
            { tag: "maximizeButton", name: "maximizeButton", rect: [1315, 16, 32, 22] },
            { tag: "closeButton", name: "closeButton", rect: [1351, 16, 32, 22] },
            { tag: "logo", name: "logo", rect: [24, undefined, 13, 13] },
        ]
    }

    function test_geometry(data) {
        const r = rectOf(data.name)
        for (let i = 0; i < 4; ++i) {
            if (data.rect[i] !== undefined)
                fuzzyCompare(r[i], data.rect[i], 0.01, data.name + " [" + i + "]")
        }
    }

    // The brand group is 132 wide while logo, brand text and badge fit in
    // it; a wider brand font widens the group and narrows the subtitle area,
    // and the brand text never runs into the badge.
    function test_brand_text_and_badge_never_overlap_data() {
        return [
            { tag: "the window's own font", family: "", size: 11 },
            { tag: "a narrow font that fits", family: "JetBrains Mono", size: 11 },
            { tag: "a wide font", family: "JetBrains Mono", size: 16 },
        ]
    }

    function test_brand_text_and_badge_never_overlap(data) {
        const text = find("brandText")
        if (data.family !== "")
            text.font.family = data.family
        text.font.pixelSize = data.size
        // A frame even where the font stays as it was.
        window.update()
        verify(waitForRendering(window.contentItem), "no frame after the font was set")
        const badge = find("modelBadge")
        const group = rectOf("brandGroup")
        const needed = 13 + 7 + text.implicitWidth + 7 + badge.width
        // Whole pixels, as the title bar's row places its cells.
        fuzzyCompare(group[2], Math.max(132, Math.ceil(needed)), 0.01)
        verify(text.mapToItem(null, text.implicitWidth, 0).x <= badge.mapToItem(null, 0, 0).x + 0.01)
        verify(text.width >= text.implicitWidth - 0.01)
        const subtitle = rectOf("subtitleArea")
        fuzzyCompare(subtitle[0], 24 + group[2] + 12, 0.01)
        fuzzyCompare(subtitle[0] + subtitle[2] + 12, 1279, 0.01)
        if (needed <= 132) {
            fuzzyCompare(group[2], 132, 0.01)
            fuzzyCompare(subtitle[0], 168, 0.01)
            fuzzyCompare(subtitle[2], 1099, 0.01)
        }
    }

    function test_buttons_invoke_their_callbacks() {
        mouseClick(find("minimizeButton"))
        mouseClick(find("maximizeButton"))
        mouseClick(find("closeButton"))
        compare(minSpy.count, 1)
        compare(maxSpy.count, 1)
        compare(closeSpy.count, 1)
        compare(dragSpy.count, 0)
    }

    function test_left_press_drags_once_other_buttons_do_not() {
        const bar = find("titleBar")
        mousePress(bar, 600, 17, Qt.RightButton)
        mouseRelease(bar, 600, 17, Qt.RightButton)
        mousePress(bar, 600, 17, Qt.MiddleButton)
        mouseRelease(bar, 600, 17, Qt.MiddleButton)
        compare(dragSpy.count, 0)
        mousePress(bar, 600, 17, Qt.LeftButton)
        mouseRelease(bar, 600, 17, Qt.LeftButton)
        compare(dragSpy.count, 1)
        mousePress(find("brandText"), 2, 2, Qt.LeftButton)
        mouseRelease(find("brandText"), 2, 2, Qt.LeftButton)
        compare(dragSpy.count, 2)
    }

    function test_double_click_toggles_maximize() {
        mouseDoubleClickSequence(find("titleBar"), 700, 17)
        compare(maxSpy.count, 1)
    }

    function test_close_button_turns_red_on_hover() {
        const close = find("closeButton")
        mouseMove(close, 16, 11)
        compare(close.border.color, Qt.color("#7d1d15"))
        compare(findChild(close, "closeGlyph").color, Qt.color("#ffffff"))
        mouseMove(find("subtitleArea"), 10, 10)
        compare(close.border.color, Qt.color("#070809"))
        compare(findChild(close, "closeGlyph").color, Qt.color("#8d9497"))
    }

    function test_maximized_squares_the_corners() {
        const body = find("body")
        compare(body.radius, 10)
        receiver.maximized = true
        compare(body.radius, 0)
        receiver.maximized = false
        compare(body.radius, 10)
    }
}
