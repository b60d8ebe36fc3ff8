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

    function test_geometry_data() {
        // Header at (10, 44) in window coordinates; its row has padding 18
        // and spacing 20, the two spacers share the rest equally.
        return [
            { tag: "header", name: "header", rect: [10, 44, 1380, 52] },
            { tag: "powerGroup", name: "powerGroup", rect: [28, undefined, 120, undefined] },
            { tag: "powerButton", name: "powerButton", rect: [28, undefined, 78, 19] },
            { tag: "powerLabel", name: "powerLabel", rect: [116, undefined, 26, undefined] },
            { tag: "scanBox", name: "scanBox", rect: [422, 55, 440, 30] },
            { tag: "scanBadge", name: "scanBadge", rect: [431, 62.5, 34, 15] },
            { tag: "searchInputArea", name: "searchInputArea", rect: [473, 55, 334, 30] },
            { tag: "searchInput", name: "searchInput", rect: [473, 55, 334, 30] },
            { tag: "searchClear", name: "searchClear", rect: [815, 63, 14, 14] },
            { tag: "searchKeyHint", name: "searchKeyHint", rect: [837, 62.5, 16, 15] },
            { tag: "rightGroup", name: "rightGroup", rect: [1136, undefined, 236, undefined] },
            { tag: "onlineIndicator", name: "onlineIndicator", rect: [1136, undefined, 64, 10] },
            { tag: "onlineLamp", name: "onlineLamp", rect: [1136, undefined, 4, 4] },
            { tag: "onlineText", name: "onlineText", rect: [1144, undefined, undefined, undefined] },
            { tag: "brandColumn", name: "brandColumn", rect: [1216, undefined, 156, undefined] },
            { tag: "brandTitle", name: "brandTitle", rect: [1216, undefined, 156, undefined] },
            { tag: "brandSubtitle", name: "brandSubtitle", rect: [1216, undefined, 156, undefined] },
            { tag: "statusBar", name: "statusBar", rect: [10, 862, 1380, 28] },
            { tag: "productName", name: "productName", rect: [26, undefined, undefined, undefined] },
            { tag: "statusLamp", name: "statusLamp", rect: [undefined, 874, 4, 4] },
        ]
    }

    function test_geometry(data) {
        const r = rectOf(data.name)
        for (let i = 0; i < 4; ++i) {
            if (data.rect[i] !== undefined)
                fuzzyCompare(r[i], data.rect[i], 0.01, data.name + " [" + i + "]")
        }
    }

    function test_groups_are_centred_in_the_header() {
        for (const name of ["powerGroup", "scanBox", "rightGroup"]) {
            const r = rectOf(name)
            fuzzyCompare(r[1] - 44, (52 - r[3]) / 2, 0.01, name)
        }
        const group = rectOf("powerGroup")
        verify(group[3] >= 19)
        fuzzyCompare(rectOf("powerButton")[1], group[1] + (group[3] - 19) / 2, 0.01)
        const indicator = rectOf("onlineIndicator")
        compare(rectOf("onlineLamp")[1], indicator[1] + 3)
        compare(rectOf("onlineText")[1], indicator[1] - 2)
    }

    function test_brand_texts_end_at_the_right_padding() {
        for (const name of ["brandTitle", "brandSubtitle"]) {
            const text = find(name)
            compare(text.horizontalAlignment, Text.AlignRight)
            compare(rectOf(name)[0] + text.width, 1372)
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
        receiver.searchText = "a"
        compare(rectOf("searchInput"), [473, 55, 334, 30])
        receiver.searchText = "a very long query that is much wider than the input area of the box"
        compare(rectOf("searchInput"), [473, 55, 334, 30])
        compare(rectOf("searchClear"), [815, 63, 14, 14])
        compare(rectOf("searchKeyHint"), [837, 62.5, 16, 15])
        receiver.searchText = ""
        compare(rectOf("searchInput"), [473, 55, 334, 30])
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
        waitForRendering(window.contentItem)
        compare(find("stationCount").text, data.count)
        const hint = rectOf("shortcutHint")
        fuzzyCompare(hint[0] + hint[2], 1374, 0.01)
        compare(find("shortcutHint").text, "1–9 直选 · ← → 换台 · 空格 播放 · F 收藏 · S 设置")
        compare(find("directoryCredit").text, "radio-browser.info")
        compare(rectOf("productName")[0], 26)
    }

    function test_status_bar_texts_are_centred_vertically() {
        for (const name of ["productName", "directoryCredit", "stationCount", "shortcutHint"]) {
            const r = rectOf(name)
            fuzzyCompare(r[1] - 862, (28 - r[3]) / 2, 0.01, name)
        }
    }
}
