import QtQuick
import QtTest

// The header (power button, search box, online lamp, brand) and the status
// bar, on the real window: geometry, callbacks and the looks that follow the
// window's properties.
TestCase {
    id: testCase
    name: "Header"
    when: windowShown

    property QtObject receiver
    property var window

    SignalSpy { id: playSpy; signalName: "playPause" }
    SignalSpy { id: searchSpy; signalName: "searchChanged" }
    SignalSpy { id: selectSpy; signalName: "selectStation" }

    function init() {
        receiver = Receivers.create()
        window = Receivers.load(receiver)
        verify(window !== null)
        window.visible = true
        for (const spy of [playSpy, searchSpy, selectSpy]) {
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

    // Stands in for the core's search handler, which writes the edited text
    // back into search-text.
    function mirrorSearch() {
        receiver.searchChanged.connect(text => { receiver.searchText = text })
    }

    function typeText(text) {
        for (const ch of text)
            keySequence(ch)
    }

    // Left, top, right and bottom edges in window coordinates.
    function edges(name) {
        const r = rectOf(name)
        return { left: r[0], top: r[1], right: r[0] + r[2], bottom: r[1] + r[3], width: r[2], height: r[3] }
    }

    function expectNear(actual, expected, message) {
        fuzzyCompare(actual, expected, 0.01, message)
    }

    function test_fixed_sizes_data() {
        return [
            { tag: "header", size: [1380, 52] },
            { tag: "powerGroup", size: [120, undefined] },
            { tag: "powerButton", size: [78, 19] },
            { tag: "powerLightStrip", size: [54, 2] },
            { tag: "powerLabel", size: [26, undefined] },
            { tag: "scanBox", size: [440, 30] },
            { tag: "scanBadge", size: [34, 15] },
            { tag: "searchClear", size: [14, 14] },
            { tag: "searchKeyHint", size: [16, 15] },
            { tag: "rightGroup", size: [236, undefined] },
            { tag: "onlineIndicator", size: [64, 10] },
            { tag: "onlineLamp", size: [4, 4] },
            { tag: "statusBar", size: [1380, 28] },
            { tag: "statusLamp", size: [4, 4] },
        ]
    }

    function test_fixed_sizes(data) {
        const r = edges(data.tag)
        if (data.size[0] !== undefined)
            expectNear(r.width, data.size[0], "width")
        if (data.size[1] !== undefined)
            expectNear(r.height, data.size[1], "height")
    }

    // The header fills the body's width right under the title bar, the
    // status bar its bottom.
    function test_header_and_status_bar_span_the_body() {
        const body = edges("body"), title = edges("titleBar"), header = edges("header")
        expectNear(header.left, body.left, "header left")
        expectNear(header.right, body.right, "header right")
        expectNear(header.top, title.bottom, "header under the title bar")
        const bar = edges("statusBar")
        expectNear(bar.left, body.left, "status bar left")
        expectNear(bar.right, body.right, "status bar right")
        expectNear(bar.bottom, body.bottom, "status bar at the bottom")
    }

    // Padding 18, spacing 20, and two spacers that share what the three
    // groups leave equally.
    function test_header_row_places_the_groups() {
        const header = edges("header"), power = edges("powerGroup")
        const scan = edges("scanBox"), right = edges("rightGroup")
        expectNear(power.left, header.left + 18, "left padding")
        expectNear(right.right, header.right - 18, "right padding")
        const spacer1 = scan.left - 20 - (power.right + 20)
        const spacer2 = right.left - 20 - (scan.right + 20)
        verify(spacer1 > 0, "first spacer " + spacer1)
        expectNear(spacer2, spacer1, "the spacers share the rest equally")
    }

    // Padding 9 at both ends and spacing 8 between badge, input area, clear
    // button and key hint; the input area takes what the others leave.
    function test_scan_box_row_places_its_cells() {
        const box = edges("scanBox")
        const cells = ["scanBadge", "searchInputArea", "searchClear", "searchKeyHint"].map(edges)
        expectNear(cells[0].left, box.left + 9, "left padding")
        for (let i = 1; i < cells.length; ++i)
            expectNear(cells[i].left, cells[i - 1].right + 8, "spacing before cell " + i)
        expectNear(cells[3].right, box.right - 9, "right padding")
        expectNear(cells[1].height, box.height, "the input area is full height")
        const input = edges("searchInput")
        compare([input.left, input.top, input.width, input.height],
                [cells[1].left, cells[1].top, cells[1].width, cells[1].height], "the input fills its area")
    }

    // Every cell centred on its row's middle: the three groups in the
    // header, the box's cells in the box, the power group's and the right
    // group's parts in their group, the lamp in the indicator, the status
    // bar's texts and lamp in the bar.
    function test_cells_are_centred_vertically_data() {
        return [
            { tag: "powerGroup", row: "header" },
            { tag: "scanBox", row: "header" },
            { tag: "rightGroup", row: "header" },
            { tag: "scanBadge", row: "scanBox" },
            { tag: "searchInputArea", row: "scanBox" },
            { tag: "searchClear", row: "scanBox" },
            { tag: "searchKeyHint", row: "scanBox" },
            { tag: "powerButton", row: "powerGroup" },
            { tag: "powerLabel", row: "powerGroup" },
            { tag: "onlineIndicator", row: "rightGroup" },
            { tag: "brandColumn", row: "rightGroup" },
            { tag: "onlineLamp", row: "onlineIndicator" },
            { tag: "productName", row: "statusBar" },
            { tag: "directoryCredit", row: "statusBar" },
            { tag: "stationCount", row: "statusBar" },
            { tag: "shortcutHint", row: "statusBar" },
            { tag: "statusLamp", row: "statusBar" },
        ]
    }

    function test_cells_are_centred_vertically(data) {
        const cell = edges(data.tag), row = edges(data.row)
        expectNear(cell.top - row.top, row.bottom - cell.bottom, "space above and below")
    }

    // The power group: the face at its left, the label column 10 px after
    // it. The right group: the indicator at its left, the brand column 16 px
    // after it taking the rest; the lamp at the indicator's left edge and
    // the online text just past the lamp, reaching above the indicator.
    function test_groups_place_their_parts() {
        const group = edges("powerGroup"), button = edges("powerButton")
        verify(group.height >= 19)
        expectNear(button.left, group.left, "face at the group's left")
        expectNear(edges("powerLabel").left, button.right + 10, "label column after the face")
        const right = edges("rightGroup"), indicator = edges("onlineIndicator"), brand = edges("brandColumn")
        expectNear(indicator.left, right.left, "indicator at the group's left")
        expectNear(brand.left, indicator.right + 16, "brand column after the indicator")
        expectNear(brand.right, right.right, "brand column takes the rest")
        for (const name of ["brandTitle", "brandSubtitle"]) {
            expectNear(edges(name).left, brand.left, name + " left")
            expectNear(edges(name).width, brand.width, name + " width")
        }
        const lamp = edges("onlineLamp"), text = edges("onlineText")
        expectNear(lamp.left, indicator.left, "lamp at the indicator's left")
        expectNear(text.left, lamp.right + 4, "text past the lamp")
        expectNear(text.top, indicator.top - 2, "text top")
    }

    function test_brand_texts_end_at_the_right_padding() {
        for (const name of ["brandTitle", "brandSubtitle"]) {
            const text = find(name)
            compare(text.horizontalAlignment, Text.AlignRight)
            compare(edges(name).right, edges("header").right - 18)
        }
        compare(find("brandTitle").text, "KORVANE")
        compare(find("brandTitle").font.weight, Font.ExtraBold)
        compare(find("brandSubtitle").text, "ZR-517 · PLL SYNTHESIZED RECEIVER")
    }

    function test_power_button_plays_and_dims_its_strip_while_pressed() {
        const strip = find("powerLightStrip")
        compare(strip.opacity, 0.9)
        compare(rectOf("powerLightStrip").slice(2), [54, 2])
        mousePress(find("powerButton"), 39, 9)
        compare(strip.opacity, 0.6)
        compare(playSpy.count, 0)
        mouseRelease(find("powerButton"), 39, 9)
        compare(strip.opacity, 0.9)
        compare(playSpy.count, 1)
    }

    function test_first_character_switches_placeholder_and_clear_button() {
        mirrorSearch()
        const placeholder = find("searchPlaceholder")
        const clear = find("searchClear")
        compare(placeholder.text, "搜索电台 / 城市 / 频段")
        verify(placeholder.visible)
        verify(!clear.visible)
        mouseClick(find("searchInput"))
        typeText("a")
        compare(searchSpy.count, 1)
        compare(searchSpy.signalArguments[0][0], "a")
        verify(!placeholder.visible)
        verify(clear.visible)
        typeText("b")
        compare(searchSpy.count, 2)
        compare(searchSpy.signalArguments[1][0], "ab")
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        compare(searchSpy.count, 4)
        compare(searchSpy.signalArguments[3][0], "")
        verify(placeholder.visible)
        verify(!clear.visible)
    }

    function test_placeholder_follows_search_text_not_the_input() {
        // Without a handler nothing writes search-text back.
        mouseClick(find("searchInput"))
        typeText("x")
        compare(find("searchInput").text, "x")
        verify(find("searchPlaceholder").visible)
        verify(!find("searchClear").visible)
        receiver.searchText = "x"
        verify(!find("searchPlaceholder").visible)
        verify(find("searchClear").visible)
    }

    function test_core_writes_show_in_the_input_without_an_edit() {
        receiver.searchText = "北京"
        compare(find("searchInput").text, "北京")
        receiver.searchText = ""
        compare(find("searchInput").text, "")
        compare(searchSpy.count, 0)
    }

    function test_enter_selects_the_first_station_and_keeps_the_text() {
        const input = find("searchInput")
        mouseClick(input)
        keyClick(Qt.Key_Return)
        compare(selectSpy.count, 1)
        compare(selectSpy.signalArguments[0][0], 0)
        typeText("zz")
        keyClick(Qt.Key_Enter)
        compare(selectSpy.count, 2)
        compare(selectSpy.signalArguments[1][0], 0)
        compare(input.text, "zz")
    }

    function test_keys_typed_into_the_box_are_text() {
        mouseClick(find("searchInput"))
        typeText("s1")
        compare(find("searchInput").text, "s1")
        compare(selectSpy.count, 0)
    }

    function test_clear_button_reports_empty_text_then_empties_the_input() {
        const input = find("searchInput")
        let textDuringCall = null
        receiver.searchChanged.connect(text => {
            if (text === "")
                textDuringCall = input.text
        })
        mouseClick(input)
        typeText("cd")
        receiver.searchText = "cd"
        searchSpy.clear()
        mouseClick(find("searchClear"))
        compare(searchSpy.count, 1)
        compare(searchSpy.signalArguments[0][0], "")
        compare(textDuringCall, "cd")
        compare(input.text, "")
    }

    function test_clear_button_with_the_core_restores_the_placeholder() {
        mirrorSearch()
        mouseClick(find("searchInput"))
        typeText("sh")
        mouseClick(find("searchClear"))
        compare(searchSpy.signalArguments[searchSpy.count - 1][0], "")
        compare(receiver.searchText, "")
        compare(find("searchInput").text, "")
        verify(find("searchPlaceholder").visible)
        verify(!find("searchClear").visible)
    }

    function test_input_keeps_its_width_while_clear_button_toggles() {
        const input = rectOf("searchInput"), clear = rectOf("searchClear"), hint = rectOf("searchKeyHint")
        compare(input[2], 334)
        receiver.searchText = "a"
        compare(rectOf("searchInput"), input)
        receiver.searchText = "a very long query that is much wider than the input area of the box"
        compare(rectOf("searchInput"), input)
        compare(rectOf("searchClear"), clear)
        compare(rectOf("searchKeyHint"), hint)
        receiver.searchText = ""
        compare(rectOf("searchInput"), input)
    }

    // A click into the input that holds the focus leaves focus and selection
    // to it: shift-click extends the selection from its anchor.
    function test_shift_click_in_a_focused_input_extends_its_selection() {
        receiver.searchText = "abcdefghij"
        const input = find("searchInput")
        mouseClick(input, input.positionToRectangle(5).x, input.height / 2)
        verify(input.activeFocus)
        input.select(1, 3)
        compare(input.selectedText, "bc")
        mouseClick(input, input.positionToRectangle(8).x, input.height / 2, Qt.LeftButton, Qt.ShiftModifier)
        verify(input.activeFocus)
        compare([input.selectionStart, input.selectionEnd], [1, 8])
    }

    function test_box_colours_follow_the_input_focus() {
        const box = find("scanBox")
        compare(box.color, Qt.color("#0d0f11"))
        compare(box.border.color, Qt.color("#050607"))
        mouseClick(find("searchInput"))
        verify(find("searchInput").activeFocus)
        compare(box.color, Qt.color("#101315"))
        compare(box.border.color, Qt.color("#414a43"))
        find("focusScope").forceActiveFocus()
        compare(box.color, Qt.color("#0d0f11"))
        compare(box.border.color, Qt.color("#050607"))
    }

    function test_accessible_value_set_runs_the_edit_handler() {
        mirrorSearch()
        const input = find("searchInput")
        compare(TestTools.accessibleRole(input), 0x2A)  // editable text
        verify(TestTools.setAccessibleValue(input, "广州"))
        compare(searchSpy.count, 1)
        compare(searchSpy.signalArguments[0][0], "广州")
        compare(input.text, "广州")
        compare(TestTools.accessibleValue(input), "广州")
        verify(!find("searchPlaceholder").visible)
        mouseClick(input)
        keyClick(Qt.Key_End)
        typeText("1")
        compare(TestTools.accessibleValue(input), "广州1")
        compare(searchSpy.count, 2)
    }

    function test_online_lamps_and_text() {
        compare(find("onlineLamp").color, Qt.color("#9dc59a"))
        compare(find("statusLamp").color, Qt.color("#9dc59a"))
        compare(find("onlineText").text, "在线")
        receiver.online = false
        compare(find("onlineLamp").color, Qt.color("#e0483c"))
        compare(find("statusLamp").color, Qt.color("#e0483c"))
        compare(find("onlineText").text, "离线")
    }

    function test_status_bar_hint_ends_at_the_right_padding_data() {
        return [
            { tag: "default", count: "0 个电台" },
            { tag: "catalog", count: "664 个电台" },
        ]
    }

    function test_status_bar_hint_ends_at_the_right_padding(data) {
        receiver.stationCountText = data.count
        // A frame even where the text stays as it was.
        window.update()
        verify(waitForRendering(window.contentItem), "no frame after the count was set")
        compare(find("stationCount").text, data.count)
        const hint = rectOf("shortcutHint")
        fuzzyCompare(hint[0] + hint[2], edges("statusBar").right - 16, 0.01)
        compare(find("shortcutHint").text, "1–9 直选 · ← → 换台 · 空格 播放 · F 收藏 · S 设置")
        compare(find("directoryCredit").text, "radio-browser.info")
        compare(edges("productName").left, edges("statusBar").left + 16)
    }
}
