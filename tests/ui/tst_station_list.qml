import QtQuick
import QtTest

// The station list panel and its rows: header, the virtualised list (only
// rows in view exist), the scroll offset across rebuilds, row looks and the
// row and star clicks.
TestCase {
    id: testCase
    name: "StationList"
    when: windowShown

    property QtObject receiver
    property var window

    SignalSpy { id: selectSpy; signalName: "selectStation" }
    SignalSpy { id: favouriteSpy; signalName: "toggleFavourite" }

    function init() {
        receiver = Receivers.create()
        window = Receivers.load(receiver)
        verify(window !== null)
        window.visible = true
        for (const spy of [selectSpy, favouriteSpy]) {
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

    function list() {
        return find("stationList")
    }

    // The station rows that exist, ordered by position.
    function rows() {
        const result = []
        const children = list().contentItem.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.index !== undefined && child.item !== undefined)
                result.push(child)
        }
        result.sort((a, b) => a.index - b.index)
        return result
    }

    function rowAt(index) {
        for (const row of rows()) {
            if (row.index === index)
                return row
        }
        fail("no row " + index)
    }

    function scrollTo(y) {
        list().contentY = y
        waitForItemPolished(list())
    }

    function test_header_shows_title_caption_summary_and_band_note() {
        compare(find("listTitle").text, "电台库")
        compare(find("listSummary").text, "正在连接目录…")
        compare(find("listCaption").text, "MEMORY")
        const note = find("bandNote")
        compare(note.text, "PLL · 100 CH")
        compare(note.x + note.width, find("listHeader").width - 4)
        receiver.listTitle = "我的收藏"
        receiver.listSummary = "共 3 个电台"
        compare(find("listTitle").text, "我的收藏")
        compare(find("listSummary").text, "共 3 个电台")
        compare(note.x + note.width, find("listHeader").width - 4, "band note still ends 4 in")
        // Title, caption and summary 10 apart from x 4.
        const title = find("listTitle")
        const caption = find("listCaption")
        compare(title.x, 4)
        compare(caption.x, 4 + title.width + 10)
        compare(find("listSummary").x, caption.x + caption.width + 10)
    }

    function test_list_geometry() {
        const header = find("listHeader")
        const divider = find("listDivider")
        const view = list()
        compare(header.x, 12)
        compare(header.y, 9)
        compare(header.width, 1100 - 24)
        compare(divider.y, 9 + header.height)
        compare(divider.height, 1)
        compare(view.x, 12)
        compare(view.y, divider.y + 1)
        compare(view.width, 1076)
        compare(view.height, 363 - header.height)
        compare(view.Accessible.role, Accessible.List)
    }

    function test_empty_list_has_no_rows_and_no_scroll() {
        compare(list().count, 0)
        compare(rows().length, 0)
        compare(list().contentY, 0)
    }

    function test_only_visible_rows_exist() {
        Receivers.fillStations(receiver, 664)
        waitForItemPolished(list())
        const view = list()
        compare(view.count, 664)
        compare(view.contentHeight, 664 * 48)
        const expected = Math.ceil(view.height / 48)
        compare(rows().length, expected)
        compare(rows()[0].index, 0)
        for (const row of rows()) {
            compare(row.height, 48)
            compare(row.width, view.width)
            compare(row.y, 48 * row.index)
        }
        // Row 40 in view: only the rows around it exist.
        scrollTo(40 * 48)
        const shown = rows()
        compare(shown[0].index, 40)
        compare(shown.length, expected)
        compare(shown[shown.length - 1].index, 40 + expected - 1)
    }

    function test_scrolling_one_row_creates_one_and_destroys_one() {
        Receivers.fillStations(receiver, 100)
        waitForItemPolished(list())
        // Start between row boundaries, so that the rows at both ends are cut.
        scrollTo(48 * 10 + 20)
        const before = rows().map(row => row.index)
        const firstRow = rows()[0]
        const lastRow = rows()[rows().length - 1]
        scrollTo(48 * 11 + 20)
        const after = rows().map(row => row.index)
        compare(after.length, before.length)
        compare(after[0], before[0] + 1)
        compare(after[after.length - 1], before[before.length - 1] + 1)
        // The rows kept are the same objects; the one that left is gone.
        verify(rows().indexOf(lastRow) >= 0)
        verify(rows().indexOf(firstRow) < 0)
    }

    function test_scroll_offset_survives_a_rebuild_and_resets_when_empty() {
        Receivers.fillStations(receiver, 200)
        waitForItemPolished(list())
        scrollTo(48 * 50)
        Receivers.fillStations(receiver, 200)
        waitForItemPolished(list())
        compare(list().contentY, 48 * 50)
        compare(rows()[0].index, 50)
        // A shorter list keeps as much of the offset as it can.
        Receivers.fillStations(receiver, 30)
        waitForItemPolished(list())
        compare(list().contentY, 30 * 48 - list().height)
        Receivers.fillStations(receiver, 0)
        waitForItemPolished(list())
        compare(list().contentY, 0)
        compare(rows().length, 0)
        Receivers.fillStations(receiver, 200)
        waitForItemPolished(list())
        compare(list().contentY, 0)
        compare(rows()[0].index, 0)
    }

    // A rebuild changes the rows in place: the rows in view show the new
    // stations' texts, and rows past a shorter list's end are gone.
    function test_a_rebuild_shows_the_new_rows() {
        Receivers.setStations(receiver, [
            { number: "01", name: "东方广播", province: "上海", badge: "HLS", hls: true, favourite: true },
            { number: "02", name: "珠江经济台", province: "广东", badge: "128k" },
            { number: "03", name: "中国之声", province: "全国", badge: "64k" },
        ])
        waitForItemPolished(list())
        Receivers.setStations(receiver, [
            { number: "01", name: "东方广播", province: "上海", badge: "HLS", hls: true, favourite: true },
            { number: "02", name: "北京新闻", province: "北京", badge: "AAC" },
        ])
        waitForItemPolished(list())
        compare(rows().length, 2)
        compare(find("rowName", rowAt(0)).text, "东方广播")
        compare(find("starGlyph", rowAt(0)).text, "★")
        const changed = rowAt(1)
        compare(find("rowName", changed).text, "北京新闻")
        compare(find("rowProvince", changed).text, "北京")
        compare(find("badgeText", changed).text, "AAC")
        compare(find("badgeBox", changed).width, find("badgeText", changed).implicitWidth + 10)
        compare(find("starGlyph", changed).text, "☆")
    }

    // A wheel notch moves the list at once by the system's wheel-scroll lines,
    // a row each, and never past either end.
    function test_wheel_steps_the_list_at_once_and_stops_at_the_ends() {
        Receivers.fillStations(receiver, 100)
        waitForItemPolished(list())
        const step = Qt.styleHints.wheelScrollLines * 48
        mouseWheel(list(), 300, 100, 0, -120)
        compare(list().contentY, step)
        verify(!list().moving, "no flick follows")
        mouseWheel(list(), 300, 100, 0, -240)
        compare(list().contentY, 3 * step)
        mouseWheel(list(), 300, 100, 0, 120)
        compare(list().contentY, 2 * step)
        mouseWheel(list(), 300, 100, 0, 1200)
        compare(list().contentY, 0)
        const bottom = list().contentHeight - list().height
        scrollTo(bottom - 10)
        mouseWheel(list(), 300, 100, 0, -120)
        compare(list().contentY, bottom)
        waitForItemPolished(list())
        compare(rows()[rows().length - 1].index, 99)
    }

    function test_scroll_bar_arrows_step_one_row_and_stop_at_the_ends() {
        const bar = find("verticalScrollBar")
        const up = find("scrollUpArrow", bar)
        const down = find("scrollDownArrow", bar)
        verify(!up.visible && !down.visible, "nothing to scroll, no arrows")
        Receivers.fillStations(receiver, 100)
        waitForItemPolished(list())
        verify(up.visible && down.visible)
        compare(up.y, 0)
        compare(down.y + down.height, bar.height)
        mouseClick(down)
        mouseClick(down)
        mouseClick(down)
        tryCompare(list(), "contentY", 3 * 48)
        mouseClick(up)
        tryCompare(list(), "contentY", 2 * 48)
        const bottom = list().contentHeight - list().height
        scrollTo(bottom - 10)
        mouseClick(down)
        tryCompare(list(), "contentY", bottom)
        mouseClick(down)
        compare(list().contentY, bottom)
        scrollTo(10)
        mouseClick(up)
        tryCompare(list(), "contentY", 0)
        // The list is never wider than its view: the horizontal bar stays hidden.
        const horizontal = find("horizontalScrollBar")
        verify(!find("scrollLeftArrow", horizontal).visible)
        verify(!find("scrollRightArrow", horizontal).visible)
    }

    // Switching from a long list to an empty one or to one that fits leaves
    // no scroll bar behind: the first frame after the switch shows the
    // list's own background where the bar was, and the bar is hidden.
    function test_no_scroll_bar_once_the_list_fits_data() {
        return [{ tag: "empty", rows: 0 }, { tag: "fits", rows: 5 }]
    }
    function test_no_scroll_bar_once_the_list_fits(data) {
        const bar = find("verticalScrollBar")
        Receivers.fillStations(receiver, 664)
        waitForItemPolished(list())
        waitForRendering(window.contentItem)
        verify(bar.visible, "a long list has its bar")
        Receivers.fillStations(receiver, data.rows)
        waitForItemPolished(list())
        waitForRendering(window.contentItem)
        verify(!bar.visible, "nothing to scroll, no bar")
        const frame = grabImage(window.contentItem)
        // Below the last row, where only the panel's vertical gradient lies:
        // the bar's column matches the list 30 px to its left.
        const inBar = bar.mapToItem(window.contentItem, bar.width / 2, bar.height - 30)
        for (let y = inBar.y; y > inBar.y - 60; y -= 20) {
            compare(frame.pixel(inBar.x, y), frame.pixel(inBar.x - 30, y), "pixel at y " + y)
        }
    }

    function test_scroll_bar_arrow_icons() {
        const sizes = [["verticalScrollBar", "scrollUpArrowIcon", 8, 6],
                       ["verticalScrollBar", "scrollDownArrowIcon", 8, 6],
                       ["horizontalScrollBar", "scrollLeftArrowIcon", 6, 8],
                       ["horizontalScrollBar", "scrollRightArrowIcon", 6, 8]]
        for (const [barName, iconName, width, height] of sizes) {
            const icon = find(iconName, find(barName))
            compare(icon.width, width, iconName)
            compare(icon.height, height, iconName)
            compare(icon.color, Qt.color("#8bffffff"), iconName)
        }
        // Drawn: the middle of the down arrow is the background lightened
        // towards white by the icon's 54.42 % opacity.
        Receivers.fillStations(receiver, 100)
        waitForItemPolished(list())
        const icon = find("scrollDownArrowIcon")
        const before = grabImage(window.contentItem)
        const centre = icon.mapToItem(window.contentItem, 4, 2)
        icon.visible = false
        waitForRendering(window.contentItem)
        const background = Qt.color(grabImage(window.contentItem).pixel(centre.x, centre.y))
        icon.visible = true
        const shown = Qt.color(before.pixel(centre.x, centre.y))
        for (const channel of ["r", "g", "b"]) {
            const expected = background[channel] + 0.5442 * (1 - background[channel])
            verify(Math.abs(shown[channel] - expected) < 0.03,
                   channel + ": " + shown[channel] + " vs " + expected)
        }
    }

    function test_rows_invoke_select_station_and_the_star_only_toggle_favourite() {
        Receivers.fillStations(receiver, 20)
        waitForItemPolished(list())
        mouseClick(rowAt(3), 300, 24)
        compare(selectSpy.count, 1)
        compare(selectSpy.signalArguments[0][0], 3)
        compare(favouriteSpy.count, 0)
        mouseClick(find("starBox", rowAt(5)))
        compare(favouriteSpy.count, 1)
        compare(favouriteSpy.signalArguments[0][0], 5)
        compare(selectSpy.count, 1, "the star does not select")
        // After scrolling and a rebuild, positions are those of the new list.
        Receivers.fillStations(receiver, 40)
        scrollTo(48 * 10)
        mouseClick(rowAt(12), 10, 24)
        compare(selectSpy.count, 2)
        compare(selectSpy.signalArguments[1][0], 12)
    }

    function test_current_row_highlight_follows_current_index() {
        Receivers.fillStations(receiver, 10)
        waitForItemPolished(list())
        for (const row of rows()) {
            compare(row.current, false)
            compare(find("rowDot", row).color, Qt.color("#3a3f42"))
            compare(find("bottomRule", row).color, Qt.color("#1f2326"))
        }
        receiver.currentIndex = 2
        for (const row of rows()) {
            const cur = row.index === 2
            compare(row.current, cur)
            compare(find("rowDot", row).color, Qt.color(cur ? "#e0483c" : "#3a3f42"))
            compare(find("rowNumber", row).color, Qt.color(cur ? "#c6d1c2" : "#5c6366"))
            compare(find("rowName", row).color, Qt.color(cur ? "#f4f5ef" : "#e2e5df"))
            compare(find("bottomRule", row).color, Qt.color(cur ? "#3a2624" : "#1f2326"))
            compare(find("rowBackground", row).visible, cur)
        }
        receiver.currentIndex = -1
        compare(rows().filter(row => row.current).length, 0)
    }

    function test_row_texts_badges_and_stars() {
        Receivers.setStations(receiver, [
            { province: "上海", number: "01", badge: "HLS", name: "东方广播", tagText: "新闻 / 音乐", favourite: true, hls: true },
            { province: "广东", number: "02", badge: "128k", name: "珠江经济台", tagText: "中国电台" },
            { name: "这是一个非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常非常长的电台名称" },
            {},
        ])
        waitForItemPolished(list())
        const hls = rowAt(0)
        compare(find("rowNumber", hls).text, "01")
        compare(find("rowName", hls).text, "东方广播")
        compare(find("rowProvince", hls).text, "上海")
        compare(find("rowSeparator", hls).text, "·")
        compare(find("rowTags", hls).text, "新闻 / 音乐")
        compare(find("badgeText", hls).text, "HLS")
        compare(find("badgeText", hls).color, Qt.color("#d3a08f"))
        compare(find("badgeBox", hls).border.color, Qt.color("#4a2622"))
        compare(find("starGlyph", hls).text, "★")
        compare(find("starGlyph", hls).color, Qt.color("#ff6a5d"))
        const plain = rowAt(1)
        compare(find("badgeText", plain).color, Qt.color("#7d8487"))
        compare(find("badgeBox", plain).border.color, Qt.color("#23282a"))
        compare(find("starGlyph", plain).text, "☆")
        compare(find("starGlyph", plain).color, Qt.color("#6f7679"))
        // Geometry of the row's parts.
        const width = plain.width
        compare(find("badgeBox", plain).x, width - 96)
        compare(find("badgeBox", plain).width, find("badgeText", plain).implicitWidth + 10)
        compare(find("starBox", plain).x, width - 32)
        compare(find("nameColumn", plain).x, 58)
        compare(find("nameColumn", plain).width, width - 190)
        // A long name is cut inside its column.
        const longName = find("rowName", rowAt(2))
        compare(longName.width, width - 190)
        verify(longName.truncated)
        // A row without data shows empty texts and the plain looks.
        const empty = rowAt(3)
        compare(find("rowName", empty).text, "")
        compare(find("badgeText", empty).text, "")
        compare(find("starGlyph", empty).text, "☆")
        compare(find("badgeBox", empty).border.color, Qt.color("#23282a"))
    }

    // The whole catalog through the real list builder: 664 rows of content,
    // rows only for the visible part, numbers from "01".
    function test_real_catalog_list() {
        Receivers.buildLists(receiver)
        waitForItemPolished(list())
        compare(list().count, 664)
        compare(list().contentHeight, 31872)
        compare(rows().length, Math.ceil(list().height / 48))
        compare(rowAt(0).item.number, "01")
        verify(rowAt(0).item.name.length > 0)
        compare(find("listSummary").text, receiver.listSummary)
        scrollTo(31872 - list().height)
        const last = rows()
        compare(last[last.length - 1].index, 663)
        compare(last[last.length - 1].item.number, "664")
        verify(last.length <= Math.ceil(list().height / 48) + 1)
        // A rebuild (here: the same view again) keeps the offset; a search
        // that matches nothing empties the list and returns to the top.
        const offset = list().contentY
        Receivers.buildLists(receiver)
        waitForItemPolished(list())
        compare(list().contentY, offset)
        Receivers.buildLists(receiver, { query: "no station is called this" })
        waitForItemPolished(list())
        compare(list().count, 0)
        compare(list().contentY, 0)
        compare(rows().length, 0)
    }
}
