import QtQuick
import QtTest

// The direct-link and settings dialogs: showing and hiding, geometry, the
// confirm, cancel and scrim paths, the input mirrors and placeholders, and
// the toggle rows of the settings.
TestCase {
    id: testCase
    name: "Dialogs"
    when: windowShown

    property QtObject receiver
    property var window

    SignalSpy { id: addSpy; signalName: "addDirectLink" }
    SignalSpy { id: toggledSpy; signalName: "settingToggled" }
    SignalSpy { id: viewSpy; signalName: "selectView" }

    function init() {
        receiver = Receivers.create()
        window = Receivers.load(receiver)
        verify(window !== null)
        window.visible = true
        window.requestActivate()
        tryVerify(() => window.active, 5000, "window active")
        for (const spy of [addSpy, toggledSpy, viewSpy]) {
            spy.target = receiver
            spy.clear()
        }
        // The first frame may have come while the window was activated: ask
        // for one more rather than wait out the time-out for it.
        window.update()
        verify(waitForRendering(window.contentItem), "no frame after the window became active")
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

    function rectOf(item) {
        const p = item.mapToItem(null, 0, 0)
        return [p.x, p.y, item.width, item.height]
    }

    function openLinkDialog() {
        mouseClick(find("addLinkButton"))
        compare(receiver.linkDialogOpen, true)
        verify(find("linkDialogWrapper").visible)
    }

    function typeInto(name, text) {
        mouseClick(find(name))
        verify(find(name).activeFocus)
        for (const ch of text)
            keyClick(ch)
    }

    // Direct-link dialog.

    function test_link_dialog_hidden_until_opened_and_its_geometry() {
        verify(!find("linkDialogWrapper").visible)
        verify(!find("settingsDialogWrapper").visible)
        openLinkDialog()
        compare(rectOf(find("linkScrim")), [0, 0, 1400, 900])
        compare(rectOf(find("linkPanel")), [504, 346, 392, 208])
        compare(find("linkPanel").radius, 9)
        compare(rectOf(find("cancelButton")), [504 + 16 + 174, 346 + 167, 78, 27])
        compare(rectOf(find("confirmButton")), [504 + 16 + 260, 346 + 167, 100, 27])
        const name = find("nameField")
        const url = find("urlField")
        compare(name.width, 360)
        compare(name.height, 28)
        compare(url.y, name.y + 37)
        compare(find("linkButtonRow").y, url.y + 28 + 9 + 2 + 9)
        // Title and hint share the spare height equally.
        const title = find("linkTitleRow")
        const hint = find("linkHint")
        fuzzyCompare(title.height - find("linkTitle").implicitHeight, hint.height - hint.implicitHeight, 0.001)
        compare(find("linkTitle").text, "添加直链电台")
        compare(find("linkCaption").text, "DIRECT LINK")
        compare(hint.text, "支持 http/https 的 mp3 / aac / m3u8 直播地址")
        compare(find("namePlaceholder").text, "名称（可留空）")
        compare(find("urlPlaceholder").text.length, 29)
        verify(find("urlPlaceholder").text.endsWith("live.m3u8"))
        compare(find("buttonLabel", find("cancelButton")).text, "取消")
        compare(find("buttonLabel", find("confirmButton")).text, "添加并播放")
    }

    function test_confirm_with_empty_fields_passes_two_empty_strings() {
        openLinkDialog()
        mouseClick(find("confirmButton"))
        compare(addSpy.count, 1)
        compare(Array.from(addSpy.signalArguments[0]), ["", ""])
        compare(receiver.linkDialogOpen, false)
        verify(!find("linkDialogWrapper").visible)
        compare(find("nameInput").text, "")
    }

    function test_confirm_passes_the_raw_texts_then_closes_and_empties() {
        openLinkDialog()
        typeInto("nameInput", " My FM ")
        typeInto("urlInput", " http://a/b ")
        compare(receiver.linkName, " My FM ")
        compare(receiver.linkUrl, " http://a/b ")
        // The status line the core would set during the call is kept: the
        // call runs before the dialog closes.
        receiver.addDirectLink.connect(function (name, url) {
            verify(receiver.linkDialogOpen, "still open during the call")
            receiver.statusText = "地址需 http(s)"
        })
        mouseClick(find("confirmButton"))
        compare(addSpy.count, 1)
        compare(Array.from(addSpy.signalArguments[0]), [" My FM ", " http://a/b "])
        compare(receiver.linkDialogOpen, false)
        compare(find("nameInput").text, "")
        compare(find("urlInput").text, "")
        // Emptying is not an edit: the mirrors keep the last typed texts.
        compare(receiver.linkName, " My FM ")
        compare(receiver.linkUrl, " http://a/b ")
        openLinkDialog()
        verify(find("namePlaceholder").visible)
        verify(find("urlPlaceholder").visible)
    }

    function test_cancel_and_scrim_keep_the_typed_texts() {
        openLinkDialog()
        typeInto("nameInput", "abc")
        typeInto("urlInput", "https://x")
        mouseClick(find("cancelButton"))
        compare(receiver.linkDialogOpen, false)
        compare(addSpy.count, 0)
        openLinkDialog()
        compare(find("nameInput").text, "abc")
        compare(find("urlInput").text, "https://x")
        verify(!find("namePlaceholder").visible)
        verify(!find("urlPlaceholder").visible)
        // Outside the panel the scrim closes it.
        mouseClick(find("linkScrim"), 100, 100)
        compare(receiver.linkDialogOpen, false)
        compare(addSpy.count, 0)
        openLinkDialog()
        compare(find("nameInput").text, "abc")
    }

    function test_panel_background_does_not_close() {
        openLinkDialog()
        mouseClick(find("linkPanel"), 10, 100)
        compare(receiver.linkDialogOpen, true)
    }

    function test_placeholder_follows_the_input_text() {
        openLinkDialog()
        verify(find("namePlaceholder").visible)
        typeInto("nameInput", "a")
        verify(!find("namePlaceholder").visible)
        verify(find("urlPlaceholder").visible)
        keyClick(Qt.Key_Backspace)
        verify(find("namePlaceholder").visible)
        compare(receiver.linkName, "")
    }

    function test_field_borders_follow_their_own_input_focus() {
        openLinkDialog()
        compare(find("nameField").border.color, Qt.color("#0b0d0e"))
        compare(find("urlField").border.color, Qt.color("#0b0d0e"))
        mouseClick(find("nameInput"))
        compare(find("nameField").border.color, Qt.color("#414a43"))
        compare(find("urlField").border.color, Qt.color("#0b0d0e"))
        mouseClick(find("urlInput"))
        compare(find("nameField").border.color, Qt.color("#0b0d0e"))
        compare(find("urlField").border.color, Qt.color("#414a43"))
    }

    function test_hidden_dialog_lets_clicks_through() {
        Receivers.setSidebar(receiver, "viewTabs", [{ label: "中国电台" }, { label: "我的收藏" }])
        waitForItemPolished(find("viewTabList"))
        openLinkDialog()
        mouseClick(find("viewTab1"))
        compare(viewSpy.count, 0, "the scrim takes the click")
        compare(receiver.linkDialogOpen, false)
        mouseClick(find("viewTab1"))
        compare(viewSpy.count, 1)
    }

    // While a dialog is open nothing behind it moves: a wheel turn or a drag
    // over the scrim leaves the station list where it was. Closed again, the
    // same wheel turn scrolls it.
    function test_open_dialog_holds_the_list_still_data() {
        return [{ tag: "direct link", flag: "linkDialogOpen" }, { tag: "settings", flag: "settingsOpen" }]
    }

    function test_open_dialog_holds_the_list_still(data) {
        Receivers.fillStations(receiver, 60)
        const list = find("stationList")
        tryVerify(() => list.count === 60)
        compare(list.contentY, 0)
        receiver[data.flag] = true
        mouseWheel(list, 300, 100, 0, -360)
        mouseDrag(list, 300, 250, 0, -200)
        wait(50)
        compare(list.contentY, 0, "wheel and drag over the scrim")
        receiver[data.flag] = false
        mouseWheel(list, 300, 100, 0, -360)
        tryVerify(() => list.contentY > 0, 2000, "the closed dialog lets the wheel through")
    }

    // Settings dialog.

    function test_settings_geometry_and_default_rows() {
        receiver.settingsOpen = true
        verify(find("settingsDialogWrapper").visible)
        compare(rectOf(find("settingsScrim")), [0, 0, 1400, 900])
        compare(rectOf(find("settingsPanel")), [485, 266, 430, 368])
        compare(rectOf(find("settingsFooter")), [485 + 16, 266 + 368 - 12 - 27, 398, 27])
        compare(rectOf(find("doneButton")), [485 + 16 + 398 - 78, 266 + 329, 78, 27])
        compare(find("buttonLabel", find("doneButton")).text, "完成")
        compare(find("settingsTitle").text, "设置")
        compare(find("settingsCaption").text, "SETTINGS")
        compare(find("startupCaption").text, "启动")
        compare(find("playbackCaption").text, "播放")
        compare(find("settingsFooterText").text, "KORVANE ZR-517 · 本地记忆")
        const rows = ["autostartRow", "autoplayRow", "resumeRow", "shuffleRow", "skipRow"]
        const titles = ["开机自启", "启动后自动播放", "接着上次电台", "随机播放", "失败自动换台"]
        const captions = ["START WITH WINDOWS", "AUTOPLAY ON LAUNCH", "RESUME LAST STATION", "SHUFFLE", "SKIP DEAD STATIONS"]
        const on = [true, true, true, false, true]
        for (let i = 0; i < 5; ++i) {
            const row = find(rows[i])
            compare(row.width, 398)
            compare(row.height, 44)
            compare(find("toggleTitle", row).text, titles[i])
            compare(find("toggleCaption", row).text, captions[i])
            compare(row.on, on[i], rows[i])
            compare(find("toggleKnob", row).x, on[i] ? 21 : 2)
            compare(find("toggleKnob", row).color, Qt.color(on[i] ? "#e0483c" : "#5d6467"))
        }
        // Rows 1-3 stack directly; 12 + caption + 3 separate them from 4-5.
        const first = find("autostartRow")
        compare(find("autoplayRow").y, first.y + 44)
        compare(find("resumeRow").y, first.y + 88)
        const caption = find("playbackCaption")
        compare(caption.y, first.y + 132 + 12)
        compare(find("shuffleRow").y, caption.y + caption.height + 3)
        compare(find("skipRow").y, find("shuffleRow").y + 44)
    }

    function test_rows_pass_the_negation_and_move_only_when_the_property_changes() {
        receiver.settingsOpen = true
        const row = find("shuffleRow")
        const knob = find("toggleKnob", row)
        mouseClick(row)
        compare(toggledSpy.count, 1)
        compare(Array.from(toggledSpy.signalArguments[0]), ["shuffle", true])
        compare(row.on, false)
        compare(knob.x, 2)
        wait(150)
        compare(knob.x, 2, "no change without the property")
        compare(receiver.settingsOpen, true, "toggling leaves the dialog open")
        receiver.settingShuffle = true
        compare(find("toggleTitle", row).color, Qt.color("#e8ebe7"), "title switches at once")
        verify(knob.x < 21, "the knob slides")
        tryCompare(knob, "x", 21, 1000)
        tryCompare(knob, "color", Qt.color("#e0483c"), 1000)
        // The core writes the property back during the call: each click
        // passes the negation of the property as it is at that click.
        receiver.settingToggled.connect(function (key, value) {
            if (key === "skip")
                receiver.settingSkip = value
        })
        toggledSpy.clear()
        mouseClick(find("skipRow"))
        mouseClick(find("skipRow"))
        compare(toggledSpy.count, 2)
        compare(Array.from(toggledSpy.signalArguments[0]), ["skip", false])
        compare(Array.from(toggledSpy.signalArguments[1]), ["skip", true])
    }

    function test_each_row_reports_its_key() {
        receiver.settingsOpen = true
        const keys = { autostartRow: "autostart", autoplayRow: "autoplay", resumeRow: "resume", skipRow: "skip" }
        for (const name in keys) {
            toggledSpy.clear()
            mouseClick(find(name))
            compare(toggledSpy.count, 1)
            compare(Array.from(toggledSpy.signalArguments[0]), [keys[name], false])
        }
    }

    function test_whole_row_is_the_click_area() {
        receiver.settingsOpen = true
        const row = find("resumeRow")
        for (const part of ["toggleTitle", "toggleCaption", "toggleDivider", "toggleTrack"]) {
            toggledSpy.clear()
            mouseClick(find(part, row), 5, 0)
            compare(toggledSpy.count, 1, part)
        }
    }

    function test_done_and_scrim_close_without_touching_settings() {
        receiver.settingsOpen = true
        mouseClick(find("doneButton"))
        compare(receiver.settingsOpen, false)
        receiver.settingsOpen = true
        mouseClick(find("settingsScrim"), 50, 50)
        compare(receiver.settingsOpen, false)
        compare(toggledSpy.count, 0)
        compare(receiver.settingShuffle, false)
        compare(receiver.settingAutostart, true)
    }
}
