import QtQuick
import QtTest

// The window's shortcuts, in the order the handler tests them, and where the
// keyboard goes: the focus scope, or a text input while it holds the focus.
TestCase {
    id: testCase
    name: "Keys"
    when: windowShown

    property QtObject receiver
    property var window

    SignalSpy { id: prevSpy; signalName: "prevStation" }
    SignalSpy { id: nextSpy; signalName: "nextStation" }
    SignalSpy { id: playSpy; signalName: "playPause" }
    SignalSpy { id: selectSpy; signalName: "selectStation" }
    SignalSpy { id: muteSpy; signalName: "toggleMute" }
    SignalSpy { id: favouriteSpy; signalName: "toggleFavourite" }

    readonly property var spies: ({ prev: prevSpy, next: nextSpy, play: playSpy, select: selectSpy,
                                    mute: muteSpy, favourite: favouriteSpy })

    function init() {
        receiver = Receivers.create()
        window = Receivers.load(receiver)
        verify(window !== null)
        window.visible = true
        window.requestActivate()
        tryVerify(() => window.active, 5000, "window active")
        for (const name in spies) {
            spies[name].target = receiver
            spies[name].clear()
        }
        // The first frame may have come while the window was activated: ask
        // for one more rather than wait out the time-out for it.
        window.update()
        verify(waitForRendering(window.contentItem), "no frame after the window became active")
        tryVerify(() => find("focusScope").activeFocus, 5000, "focus scope has the keyboard")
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

    // Counts of every callback spy, for comparing against a row's expectation.
    function counts() {
        const result = {}
        for (const name in spies)
            result[name] = spies[name].count
        return result
    }

    function expectCounts(expected, message) {
        const wanted = { prev: 0, next: 0, play: 0, select: 0, mute: 0, favourite: 0 }
        for (const name in expected)
            wanted[name] = expected[name]
        compare(counts(), wanted, message)
    }

    // Each row: the key pressed, the dialog flags before it, whether the
    // focus scope takes it, the callbacks it invokes (with the argument of
    // the last one) and the flags after it.
    function test_shortcuts_data() {
        return [
            { tag: "left", key: Qt.Key_Left, taken: true, calls: { prev: 1 } },
            { tag: "right", key: Qt.Key_Right, taken: true, calls: { next: 1 } },
            { tag: "space", key: Qt.Key_Space, taken: true, calls: { play: 1 } },
            { tag: "left with link dialog", key: Qt.Key_Left, link: true, taken: true, calls: { prev: 1 }, linkAfter: true },
            { tag: "space with settings", key: Qt.Key_Space, settings: true, taken: true, calls: { play: 1 }, settingsAfter: true },
            { tag: "escape closes link dialog", key: Qt.Key_Escape, link: true, taken: true, calls: {} },
            { tag: "escape closes link dialog before settings", key: Qt.Key_Escape, link: true, settings: true, taken: true, calls: {}, settingsAfter: true },
            { tag: "s with link dialog", key: "s", link: true, taken: false, calls: {}, linkAfter: true },
            { tag: "1 with link dialog", key: "1", link: true, taken: false, calls: {}, linkAfter: true },
            { tag: "escape closes settings", key: Qt.Key_Escape, settings: true, taken: true, calls: {} },
            { tag: "1 with settings", key: "1", settings: true, taken: false, calls: {}, settingsAfter: true },
            { tag: "s with settings", key: "s", settings: true, taken: false, calls: {}, settingsAfter: true },
            { tag: "s opens settings", key: "s", taken: true, calls: {}, settingsAfter: true },
            { tag: "S opens settings", key: "S", taken: true, calls: {}, settingsAfter: true },
            { tag: "1 selects row 0", key: "1", taken: true, calls: { select: 1 }, arg: 0 },
            { tag: "5 selects row 4", key: "5", taken: true, calls: { select: 1 }, arg: 4 },
            { tag: "9 selects row 8", key: "9", taken: true, calls: { select: 1 }, arg: 8 },
            { tag: "keypad 3 selects row 2", key: Qt.Key_3, modifiers: Qt.KeypadModifier, taken: true, calls: { select: 1 }, arg: 2 },
            { tag: "0 mutes", key: "0", taken: true, calls: { mute: 1 } },
            { tag: "m mutes", key: "m", taken: true, calls: { mute: 1 } },
            { tag: "M mutes", key: "M", taken: true, calls: { mute: 1 } },
            { tag: "f without current station", key: "f", current: -1, taken: true, calls: {} },
            { tag: "f with current station", key: "f", current: 4, taken: true, calls: { favourite: 1 }, arg: 4 },
            { tag: "F with current station 0", key: "F", current: 0, taken: true, calls: { favourite: 1 }, arg: 0 },
            { tag: "escape without dialog", key: Qt.Key_Escape, taken: false, calls: {} },
            { tag: "other key", key: "x", taken: false, calls: {} },
            { tag: "up arrow", key: Qt.Key_Up, taken: false, calls: {} },
        ]
    }

    function setUp(data) {
        receiver.linkDialogOpen = data.link === true
        receiver.settingsOpen = data.settings === true
        receiver.currentIndex = data.current === undefined ? -1 : data.current
        for (const name in spies)
            spies[name].clear()
    }

    function checkAfter(data, how) {
        expectCounts(data.calls, how)
        compare(receiver.linkDialogOpen, data.linkAfter === true, how + ": link dialog")
        compare(receiver.settingsOpen, data.settingsAfter === true, how + ": settings")
        if (data.arg !== undefined) {
            const spy = data.calls.select ? selectSpy : favouriteSpy
            compare(spy.signalArguments[0][0], data.arg, how + ": argument")
        }
    }

    // Each key pressed on the window; a key the focus scope leaves goes on
    // to the window's root item.
    function test_shortcuts(data) {
        setUp(data)
        const passed = TestTools.countPassedKeys(window.contentItem)
        keyClick(data.key, data.modifiers === undefined ? Qt.NoModifier : data.modifiers)
        compare(passed.count, data.taken ? 0 : 1, "passed on")
        checkAfter(data, "key press")
    }

    function test_auto_repeat_acts_on_every_repeat() {
        keyPress(Qt.Key_Right)
        keyPress(Qt.Key_Right)
        keyPress(Qt.Key_Right)
        keyRelease(Qt.Key_Right)
        compare(nextSpy.count, 3)
    }

    function test_keys_typed_into_an_input_are_the_inputs() {
        receiver.linkDialogOpen = true
        const input = find("nameInput")
        mouseClick(input)
        verify(input.activeFocus)
        keyClick("s")
        keyClick("1")
        keyClick("m")
        keyClick(Qt.Key_Escape)
        compare(input.text, "s1m")
        compare(receiver.linkName, "s1m")
        expectCounts({}, "no shortcut acted")
        compare(receiver.linkDialogOpen, true, "escape in an input does not close")
        compare(receiver.settingsOpen, false)
        keyClick(Qt.Key_Return)
        compare(receiver.linkDialogOpen, true, "enter does not submit")
    }

    function test_a_click_outside_the_inputs_gives_the_keys_back() {
        receiver.linkDialogOpen = true
        const input = find("nameInput")
        mouseClick(input)
        verify(input.activeFocus)
        // The panel's own background: the dialog stays, the shortcuts work.
        mouseClick(find("linkPanel"), 200, 8)
        verify(find("focusScope").activeFocus)
        compare(receiver.linkDialogOpen, true)
        keyClick(Qt.Key_Escape)
        compare(receiver.linkDialogOpen, false)
        // Clicking a window region beneath after closing keeps it there too.
        mouseClick(find("leftPanel"), 100, 400)
        verify(find("focusScope").activeFocus)
        keyClick("s")
        compare(receiver.settingsOpen, true)
    }

    function test_tab_gives_the_keys_to_the_focus_scope() {
        receiver.linkDialogOpen = true
        mouseClick(find("urlInput"))
        verify(find("urlInput").activeFocus)
        keyClick(Qt.Key_Tab)
        verify(find("focusScope").activeFocus)
    }
}
