import QtQuick
import QtTest

// The left panel: section layout, view tabs, wrapping chips and the add-link
// button, on the real window.
TestCase {
    id: testCase
    name: "LeftPanel"
    when: windowShown

    property QtObject receiver
    property var window

    SignalSpy { id: viewSpy; signalName: "selectView" }
    SignalSpy { id: genreSpy; signalName: "selectGenre" }
    SignalSpy { id: areaSpy; signalName: "selectArea" }

    readonly property var fourTabs: [
        { label: "中国电台", countText: "664", count: 664, selected: true },
        { label: "我的收藏", countText: "3", count: 3, selected: false },
        { label: "最近播放", countText: "12", count: 12, selected: false },
        { label: "我的直链", countText: "0", count: 0, selected: false },
    ]

    function init() {
        receiver = Receivers.create()
        window = Receivers.load(receiver)
        verify(window !== null)
        window.visible = true
        for (const spy of [viewSpy, genreSpy, areaSpy]) {
            spy.target = receiver
            spy.clear()
        }
        waitForRendering(window.contentItem)
    }

    function cleanup() {
        window.destroy()
        window = null
    }

    function find(name, parent) {
        const item = findChild(parent || window.contentItem, name)
        verify(item !== null, "no element " + name)
        return item
    }

    // Replaces a sidebar model and waits until the panel has laid it out.
    function setSidebar(model, rows) {
        Receivers.setSidebar(receiver, model, rows)
        for (const name of ["viewTabList", "genreChipArea", "areaChipArea"])
            waitForItemPolished(find(name))
    }

    // Position of an element relative to the left panel.
    function inPanel(item) {
        return item.mapToItem(find("leftPanel"), 0, 0)
    }

    function test_four_tabs_take_137_px_from_y_31() {
        setSidebar("viewTabs", fourTabs)
        const list = find("viewTabList")
        compare(list.height, 137)
        compare(inPanel(list).y, 31)
        compare(inPanel(list).x, 12)
        for (let i = 0; i < 4; ++i) {
            const tab = find("viewTab" + i)
            compare(tab.index, i)
            compare(tab.item.label, fourTabs[i].label)
            compare(inPanel(tab).y, 31 + 35 * i)
            compare(tab.width, 224)
            compare(tab.height, 32)
        }
    }

    function test_tabs_invoke_select_view_with_their_index() {
        setSidebar("viewTabs", fourTabs)
        for (const i of [2, 0, 3]) {
            mouseClick(find("viewTab" + i))
            compare(viewSpy.count, 1)
            compare(viewSpy.signalArguments[0][0], i)
            viewSpy.clear()
        }
    }

    function test_tab_looks_follow_selected_not_count() {
        const rows = JSON.parse(JSON.stringify(fourTabs))
        rows[2].selected = true
        rows[3].count = 999
        setSidebar("viewTabs", rows)
        const expect = [true, false, true, false]
        for (let i = 0; i < 4; ++i) {
            const tab = find("viewTab" + i)
            const sel = expect[i]
            compare(tab.border.color, Qt.color(sel ? "#6b2b24" : "#101214"), "border " + i)
            compare(find("accentBar", tab).color, Qt.color(sel ? "#e0483c" : "transparent"), "bar " + i)
            compare(find("tabDot", tab).color, Qt.color(sel ? "#e0483c" : "#34393c"), "dot " + i)
            compare(find("tabLabel", tab).color, Qt.color(sel ? "#f0d9d4" : "#c2c7c7"), "label " + i)
            compare(find("tabCount", tab).color, Qt.color(sel ? "#e08a7e" : "#6f7679"), "count " + i)
        }
        compare(find("tabCount", find("viewTab3")).text, "0")
        // The count text ends at x 216 of the tab.
        const count = find("tabCount", find("viewTab0"))
        compare(count.x + count.width, 216)
    }

    function test_tabs_given_new_rows_change_in_place() {
        setSidebar("viewTabs", fourTabs)
        const before = find("viewTab1")
        setSidebar("viewTabs", fourTabs)
        compare(find("viewTab1"), before)
        const rows = JSON.parse(JSON.stringify(fourTabs))
        rows[1].countText = "4"
        rows[1].selected = true
        setSidebar("viewTabs", rows)
        const after = find("viewTab1")
        compare(after, before)
        compare(after.index, 1)
        compare(after.item.countText, "4")
        compare(find("accentBar", after).color, Qt.color("#e0483c"))
        compare(find("tabCount", find("viewTab2")).text, fourTabs[2].countText)
    }

    function test_chips_invoke_their_callbacks_with_their_index() {
        setSidebar("genreChips", [{ label: "新闻" }, { label: "音乐" }, { label: "交通" }])
        setSidebar("areaChips", [{ label: "华北", countText: "80" }, { label: "华东", countText: "120" }])
        mouseClick(find("genreChip2"))
        mouseClick(find("areaChip1"))
        compare(genreSpy.count, 1)
        compare(genreSpy.signalArguments[0][0], 2)
        compare(areaSpy.count, 1)
        compare(areaSpy.signalArguments[0][0], 1)
        compare(viewSpy.count, 0)
    }

    function test_chip_texts_and_widths() {
        setSidebar("genreChips", [{ label: "新闻", countText: "7", selected: true }])
        setSidebar("areaChips", [{ label: "华北", countText: "80" }, { label: "华东", countText: "" }])
        const genre = find("genreChip0")
        const genreLabel = find("chipLabel", genre)
        compare(genreLabel.text, "新闻")
        compare(genre.width, genreLabel.implicitWidth + 16)
        compare(genre.height, 23)
        compare(genre.border.color, Qt.color("#7a3a32"))
        compare(genreLabel.color, Qt.color("#ffb0a7"))
        const area = find("areaChip0")
        const areaLabel = find("chipLabel", area)
        compare(areaLabel.text, "华北  80")
        compare(area.width, areaLabel.implicitWidth + 20)
        compare(area.border.color, Qt.color("#0a0c0d"))
        compare(areaLabel.color, Qt.color("#a9afb0"))
        // The two spaces stay even without a count.
        compare(find("chipLabel", find("areaChip1")).text, "华东  ")
    }

    // Chip widths are label widths plus padding; the labels below are built
    // from one repeated glyph so that their widths can be predicted from one
    // measurement.
    function chipWidths(area) {
        const widths = []
        for (let i = 0; ; ++i) {
            const chip = findChild(find(area), (area === "genreChipArea" ? "genreChip" : "areaChip") + i)
            if (chip === null)
                return widths
            widths.push(chip.width)
        }
    }

    function chipPositions(prefix, count) {
        const result = []
        for (let i = 0; i < count; ++i) {
            const chip = find(prefix + i)
            result.push([chip.x, chip.y])
        }
        return result
    }

    // Gives the first `count` genre chips the bundled font at a size whose
    // glyphs advance by whole pixels (6, plus 5 of letter spacing), so that
    // widths add up exactly on every machine.
    function useBundledFont(count) {
        for (let i = 0; i < count; ++i) {
            const label = findChild(find("genreChip" + i), "chipLabel")
            label.font.family = "JetBrains Mono"
            label.font.pointSize = 7.5  // 10 px
            label.font.letterSpacing = 5
        }
        waitForItemPolished(find("genreChipArea"))
    }

    function test_chips_wrap_by_natural_width() {
        // Measure a one-glyph chip, then build labels that fill a line exactly.
        setSidebar("genreChips", [{ label: "M" }, { label: "MM" }])
        useBundledFont(2)
        const one = find("genreChip0").width - 16
        const glyph = find("genreChip1").width - 16 - one
        compare(glyph, 11)
        // Chip A (a glyphs) + 5 + chip B (b glyphs) fill the 224 of a line.
        let fit = null
        for (let a = 1; a < 12 && fit === null; ++a) {
            const rest = 224 - (one + (a - 1) * glyph + 16) - 5
            const b = (rest - 16 - one) / glyph + 1
            if (Number.isInteger(b) && b >= 1)
                fit = [a, b]
        }
        verify(fit !== null)
        setSidebar("genreChips", [{ label: "M".repeat(fit[0]) }, { label: "M".repeat(fit[1]) }, { label: "M" }])
        useBundledFont(3)
        const p = chipPositions("genreChip", 3)
        compare(find("genreChip0").width + 5 + find("genreChip1").width, 224)
        compare(p[0], [0, 0])
        compare(p[1], [find("genreChip0").width + 5, 0], "a chip exactly filling the line stays on it")
        compare(p[2], [0, 28])
        compare(find("genreChipArea").height, 23 * 2 + 5)
    }

    function test_chip_that_does_not_fit_starts_a_new_line() {
        setSidebar("areaChips", [
            { label: "华北华北华北华北", countText: "80" },
            { label: "很长很长很长很长", countText: "120" },
            { label: "华东", countText: "9" },
            { label: "超长超长超长超长超长超长超长超长超长超长超长超长", countText: "1" },
            { label: "东北", countText: "5" },
        ])
        const w = chipWidths("areaChipArea")
        verify(w[0] + 5 + w[1] > 224)
        verify(w[1] + 5 + w[2] <= 224)
        verify(w[3] > 224)
        const p = chipPositions("areaChip", 5)
        compare(p[0], [0, 0])
        compare(p[1], [0, 28], "second chip of the line wraps")
        compare(p[2], [w[1] + 5, 28])
        compare(p[3], [0, 56], "a chip wider than the line takes a line of its own")
        compare(p[4], [0, 84])
        compare(find("areaChipArea").height, 23 * 4 + 5 * 3)
    }

    function test_empty_chip_areas_are_zero_high_and_keep_their_gaps() {
        setSidebar("viewTabs", fourTabs)
        const genreArea = find("genreChipArea")
        const areaArea = find("areaChipArea")
        compare(genreArea.height, 0)
        compare(areaArea.height, 0)
        // 31 + 137 + 16 + 11 + 7 = 202; then 0 + 16 + 11 + 7 = 236.
        compare(inPanel(genreArea).y, 202)
        compare(inPanel(areaArea).y, 236)
        compare(inPanel(find("areaHead")).y, 218)
    }

    function test_bottom_block_sits_10_above_the_bottom() {
        const panel = find("leftPanel")
        const block = find("bottomBlock")
        compare(block.height, 82)
        compare(inPanel(block).y + 82, panel.height - 10)
        const button = find("addLinkButton")
        compare(button.y, 25.5)
        compare(button.width, 224)
        compare(button.height, 31)
        compare(find("bandDivider").y, 43)
        compare(find("bandLine1").y, 52)
        compare(find("bandLine1").text, "FM 87.5–108 MHz")
        compare(find("bandLine2").text, "MW 522–1620 kHz")
        compare(find("bandLine3").text, "PLL · 09 收藏快捷搜")
        // Many chips do not move it.
        const many = []
        for (let i = 0; i < 10; ++i)
            many.push({ label: "地区" + i, countText: String(i * 11) })
        setSidebar("areaChips", many)
        compare(inPanel(block).y + 82, panel.height - 10)
    }

    function test_add_link_button_hover_and_click() {
        const button = find("addLinkButton")
        const plainTop = button.gradient.stops[0].color
        compare(plainTop, Qt.color("#23272a"))
        mouseMove(button, 100, 15)
        compare(button.gradient.stops[0].color, Qt.color("#2a2f33"))
        compare(receiver.linkDialogOpen, false)
        mouseClick(button)
        compare(receiver.linkDialogOpen, true)
        compare(receiver.settingsOpen, false)
        compare(receiver.linkName, "")
        mouseMove(find("titleBar"), 600, 17)
        compare(button.gradient.stops[0].color, Qt.color("#23272a"))
    }

    function test_section_heads() {
        const head = find("browseHead")
        compare(find("sectionTitle", head).text, "浏览")
        compare(find("sectionCaption", head).text, "BROWSE")
        compare(find("sectionTitle", find("bandHead")).text, "分类")
        compare(find("sectionCaption", find("areaHead")).text, "AREA")
        compare(find("sectionMarker", head).y, 3.5)
        compare(find("sectionTitle", head).x, 11)
        // The two cells share the spare width equally.
        const title = find("sectionTitle", head)
        const caption = find("sectionCaption", head)
        fuzzyCompare(title.width - title.implicitWidth, caption.width - caption.implicitWidth, 0.001)
        fuzzyCompare(caption.x + caption.width, 224, 0.001)
    }

    // The models as the application builds them from the built-in catalog.
    function test_real_lists_give_four_tabs_and_wrapped_chips() {
        Receivers.buildLists(receiver)
        for (const name of ["viewTabList", "genreChipArea", "areaChipArea"])
            waitForItemPolished(find(name))
        compare(find("viewTabList").height, 137)
        compare(inPanel(find("viewTabList")).y, 31)
        const labels = []
        for (let i = 0; i < 4; ++i)
            labels.push(find("viewTab" + i).item.label)
        compare(labels, ["中国电台", "我的收藏", "最近播放", "我的直链"])
        verify(find("viewTab0").item.selected)
        // Every chip lies inside the 224 px area, lines 28 apart, and each
        // line holds as many chips as fit in model order.
        for (const area of ["genreChipArea", "areaChipArea"]) {
            const prefix = area === "genreChipArea" ? "genreChip" : "areaChip"
            let x = 0, y = 0
            for (let i = 0; ; ++i) {
                const chip = findChild(find(area), prefix + i)
                if (chip === null) {
                    verify(i > 0, area + " has chips")
                    compare(find(area).height, y + 23)
                    break
                }
                if (x > 0 && x + chip.width > 224) {
                    x = 0
                    y += 28
                }
                compare([chip.x, chip.y], [x, y], area + " chip " + i)
                x += chip.width + 5
            }
        }
        // Clicking the third genre and the second area reports their rows.
        mouseClick(find("genreChip2"))
        mouseClick(find("areaChip1"))
        compare(Array.from(genreSpy.signalArguments[0]), [2])
        compare(Array.from(areaSpy.signalArguments[0]), [1])
    }
}
