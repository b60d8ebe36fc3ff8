import QtQuick
import QtTest

// The radio body on the real window: top plate, LCD and keypad geometry, the
// keys' callbacks, and the LCD and keypad looks that follow the window's
// properties.
TestCase {
    id: testCase
    name: "RadioBody"
    when: windowShown

    property QtObject receiver
    property var window

    readonly property var callbacks: ["selectStation", "volumeStep", "prevStation", "nextStation",
        "toggleFavourite", "playPause", "toggleMute", "searchChanged"]
    property var spies: ({})

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function initTestCase() {
        for (const name of callbacks)
            spies[name] = spyComponent.createObject(testCase, { signalName: name })
    }

    function init() {
        receiver = Receivers.create()
        window = Receivers.load(receiver)
        verify(window !== null)
        window.visible = true
        for (const name of callbacks) {
            spies[name].target = receiver
            spies[name].clear()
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

    function clickKey(name) {
        const key = find(name)
        mouseClick(key, key.width / 2, 22)
    }

    // Exactly one callback ran, once, with these arguments.
    function expectOnly(callback, args) {
        for (const name of callbacks) {
            const spy = spies[name]
            if (name === callback) {
                compare(spy.count, 1, name)
                compare(spy.signalArguments[0].length, args.length, name)
                for (let i = 0; i < args.length; ++i)
                    compare(spy.signalArguments[0][i], args[i], name + " argument " + i)
            } else {
                compare(spy.count, 0, name + " was invoked")
            }
        }
    }

    function test_geometry_data() {
        // Radio body at (274, 108); its right column at x 834; the LCD at
        // (848, 120), its glass 7 in and the rows 12 / 8 inside that; the
        // keypad at (848, 299) and the caption line under it.
        return [
            { tag: "topPlate", name: "topPlate", rect: [274, 108, 560, 369] },
            { tag: "grilleFrame", name: "grilleFrame", rect: [289, 121, 530, 291] },
            { tag: "grillePicture", name: "grillePicture", rect: [289, 121, 530, 291] },
            { tag: "plateRow", name: "plateRow", rect: [289, 422, 530, 44] },
            { tag: "plateBadge", name: "plateBadge", rect: [289, undefined, 100, 12] },
            { tag: "radioRightColumn", name: "radioRightColumn", rect: [834, 108, 540, 369] },
            { tag: "lcd", name: "lcd", rect: [848, 120, 512, 170] },
            { tag: "lcdGlass", name: "lcdGlass", rect: [855, 127, 498, 156] },
            { tag: "lcdTopRow", name: "lcdTopRow", rect: [867, 135, 474, 24] },
            { tag: "signalMeter", name: "signalMeter", rect: [867, 138, 23, 18] },
            { tag: "signalBar1", name: "signalBar1", rect: [867, 151, 3, 5] },
            { tag: "signalBar2", name: "signalBar2", rect: [872, 149, 3, 7] },
            { tag: "signalBar3", name: "signalBar3", rect: [877, 147, 3, 9] },
            { tag: "signalBar4", name: "signalBar4", rect: [882, 144, 3, 12] },
            { tag: "signalBar5", name: "signalBar5", rect: [887, 140, 3, 16] },
            { tag: "stereoBox", name: "stereoBox", rect: [899, 141, 31, 12] },
            { tag: "statusLine", name: "statusLine", rect: [939, undefined, undefined, undefined] },
            { tag: "clock", name: "clock", rect: [1275, 135, 66, 24] },
            { tag: "clockDigit1", name: "clockDigit1", rect: [1284, 135, 11, 24] },
            { tag: "clockDigit2", name: "clockDigit2", rect: [1297, 135, 11, 24] },
            { tag: "clockColon", name: "clockColon", rect: [1310, 135, 5, 24] },
            { tag: "clockDigit3", name: "clockDigit3", rect: [1317, 135, 11, 24] },
            { tag: "clockDigit4", name: "clockDigit4", rect: [1330, 135, 11, 24] },
            { tag: "lcdMiddleRow", name: "lcdMiddleRow", rect: [867, 162.5, 474, 93] },
            { tag: "frequency", name: "frequency", rect: [867, 162.5, 200, 93] },
            { tag: "freqDigit1", name: "freqDigit1", rect: [867, 162.5, 42, 93] },
            { tag: "freqDigit2", name: "freqDigit2", rect: [912, 162.5, 42, 93] },
            { tag: "decimalPointCell", name: "decimalPointCell", rect: [957, 162.5, 16, 93] },
            { tag: "decimalPoint", name: "decimalPoint", rect: [963, 246.5, 4, 4] },
            { tag: "freqDigit3", name: "freqDigit3", rect: [976, 162.5, 42, 93] },
            { tag: "freqDigit4", name: "freqDigit4", rect: [1021, 162.5, 42, 93] },
            { tag: "stationTextColumn", name: "stationTextColumn", rect: [1091, undefined, 250, undefined] },
            { tag: "stationNameLine", name: "stationNameLine", rect: [1091, undefined, 250, undefined] },
            { tag: "stationDetailLine", name: "stationDetailLine", rect: [1091, undefined, 250, undefined] },
            { tag: "lcdBottomRow", name: "lcdBottomRow", rect: [867, 259, 474, 17] },
            { tag: "bandBox", name: "bandBox", rect: [867, 260, 28, 15] },
            { tag: "keypad", name: "keypad", rect: [848, 299, 512, 146] },
            { tag: "keyBlock", name: "keyBlock", rect: [848, 299, 350, 146] },
            { tag: "memoryKey1", name: "memoryKey1", rect: [848, 299, 62, 35] },
            { tag: "memoryKey2", name: "memoryKey2", rect: [916, 299, 62, 35] },
            { tag: "memoryKey3", name: "memoryKey3", rect: [984, 299, 62, 35] },
            { tag: "memoryKey4", name: "memoryKey4", rect: [848, 336, 62, 35] },
            { tag: "memoryKey5", name: "memoryKey5", rect: [916, 336, 62, 35] },
            { tag: "memoryKey6", name: "memoryKey6", rect: [984, 336, 62, 35] },
            { tag: "memoryKey7", name: "memoryKey7", rect: [848, 373, 62, 35] },
            { tag: "memoryKey8", name: "memoryKey8", rect: [916, 373, 62, 35] },
            { tag: "memoryKey9", name: "memoryKey9", rect: [984, 373, 62, 35] },
            { tag: "sideColumn", name: "sideColumn", rect: [1068, 299, 130, 109] },
            { tag: "volumeDownKey", name: "volumeDownKey", rect: [1068, 299, 62, 35] },
            { tag: "volumeUpKey", name: "volumeUpKey", rect: [1136, 299, 62, 35] },
            { tag: "prevKey", name: "prevKey", rect: [1068, 336, 62, 35] },
            { tag: "nextKey", name: "nextKey", rect: [1136, 336, 62, 35] },
            { tag: "favouriteKey", name: "favouriteKey", rect: [1068, 373, 130, 35] },
            { tag: "playKey", name: "playKey", rect: [848, 410, 350, 35] },
            { tag: "volumeColumn", name: "volumeColumn", rect: [1208, 299, 54, 146] },
            { tag: "volumeCaption", name: "volumeCaption", rect: [1208, 299, 54, undefined] },
            { tag: "volumeKnob", name: "volumeKnob", rect: [1208, undefined, 46, 46] },
            { tag: "volumeNumber", name: "volumeNumber", rect: [1208, undefined, 54, undefined] },
            { tag: "rightKeyColumn", name: "rightKeyColumn", rect: [1272, 299, 62, 146] },
            { tag: "muteKey", name: "muteKey", rect: [1272, 299, 62, 35] },
            { tag: "setKey", name: "setKey", rect: [1272, 344, 62, 35] },
            { tag: "onAirText", name: "onAirText", rect: [1272, undefined, 62, undefined] },
            { tag: "keypadCaption", name: "keypadCaption", rect: [848, 454, 512, 14] },
            { tag: "keypadCaptionRule", name: "keypadCaptionRule", rect: [848, 454, 512, 1] },
            { tag: "directKeyIn", name: "directKeyIn", rect: [848, 461, undefined, 7] },
            { tag: "keypadHint", name: "keypadHint", rect: [undefined, 461, undefined, 7] },
        ]
    }

    function test_geometry(data) {
        const r = rectOf(data.name)
        for (let i = 0; i < 4; ++i) {
            if (data.rect[i] !== undefined)
                fuzzyCompare(r[i], data.rect[i], 0.01, data.name + " [" + i + "]")
        }
    }

    function test_right_ends_and_bottoms() {
        // Texts that end at a row's right edge, and the cells that stand on
        // a bottom edge.
        const legend = rectOf("rangeLegend")
        fuzzyCompare(legend[0] + legend[2], 1341, 0.01)
        fuzzyCompare(legend[1] - 259, (17 - legend[3]) / 2, 0.01)
        const column = rectOf("stationTextColumn")
        fuzzyCompare(column[1] + column[3], 255.5 - 4, 0.01)
        const hint = rectOf("keypadHint")
        fuzzyCompare(hint[0] + hint[2], 1360, 0.01)
        const onAir = rectOf("onAirText")
        fuzzyCompare(onAir[1] + onAir[3], 445, 0.01)
        const status = rectOf("statusLine")
        fuzzyCompare(status[1] - 135, (24 - status[3]) / 2, 0.01)
        // The number starts 4 under the knob; the caption and the number
        // share the spare height equally.
        const caption = rectOf("volumeCaption")
        const knob = rectOf("volumeKnob")
        const number = rectOf("volumeNumber")
        fuzzyCompare(number[1], knob[1] + 46 + 4, 0.01)
        fuzzyCompare((knob[1] - 4) - (caption[1] + caption[3]), 445 - (number[1] + number[3]), 0.01)
    }

    // The right end of what a text draws: the last pixel column, near the
    // plate row's right edge, in which one of its rows is lit.
    function inkRight(image, name) {
        const r = rectOf(name)
        for (let x = Math.ceil(r[0] + r[2]) + 4; x > r[0]; --x) {
            for (let y = Math.floor(r[1]); y < r[1] + r[3]; ++y) {
                if (Qt.color(image.pixel(x, y)).r > 0.4)
                    return x + 1
            }
        }
        return -1
    }

    // Both plate legends end at the plate row's right edge, 545 in, whatever
    // their letter spacing: the letters, not their boxes.
    function test_plate_legends_end_at_the_plate_row_edge() {
        const image = grabImage(window.contentItem)
        for (const name of ["bandList", "plateBrand"]) {
            const right = inkRight(image, name)
            verify(right >= 274 + 545 - 2 && right <= 274 + 545, name + " ends at " + right)
        }
    }

    function test_model_badge_sits_under_the_model_text() {
        const text = rectOf("modelText")
        const badge = rectOf("plateBadge")
        verify(text[3] >= 29)
        fuzzyCompare(badge[1], text[1] + text[3] + 3, 0.01)
        compare(find("modelText").verticalAlignment, Text.AlignBottom)
        compare(find("modelColumn").width, Math.max(find("modelText").implicitWidth, 100))
    }

    function test_keys_invoke_their_callbacks_data() {
        const rows = []
        for (let i = 1; i <= 9; ++i)
            rows.push({ tag: "M" + i, key: "memoryKey" + i, callback: "selectStation", args: [i - 1] })
        return rows.concat([
            { tag: "volume down", key: "volumeDownKey", callback: "volumeStep", args: [-5] },
            { tag: "volume up", key: "volumeUpKey", callback: "volumeStep", args: [5] },
            { tag: "previous", key: "prevKey", callback: "prevStation", args: [] },
            { tag: "next", key: "nextKey", callback: "nextStation", args: [] },
            { tag: "play", key: "playKey", callback: "playPause", args: [] },
            { tag: "mute", key: "muteKey", callback: "toggleMute", args: [] },
        ])
    }

    function test_keys_invoke_their_callbacks(data) {
        clickKey(data.key)
        expectOnly(data.callback, data.args)
    }

    function test_key_legends_and_labels_data() {
        return [
            { key: "memoryKey1", legend: "[M1]", label: "1", width: 62 },
            { key: "memoryKey9", legend: "[M9]", label: "9", width: 62 },
            { key: "volumeDownKey", legend: "[音量−]", label: "−", width: 62 },
            { key: "volumeUpKey", legend: "[音量+]", label: "+", width: 62 },
            { key: "prevKey", legend: "[上一台]", label: "<<", width: 62 },
            { key: "nextKey", legend: "[下一台]", label: ">>", width: 62 },
            { key: "favouriteKey", legend: "[收藏当前台]", label: "★", width: 130 },
            { key: "playKey", legend: "[播放/暂停]", label: "> PLAY", width: 350 },
            { key: "muteKey", legend: "[静音]", label: "MUTE", width: 62 },
            { key: "setKey", legend: "[设置]", label: "SET", width: 62 },
        ].map(row => Object.assign({ tag: row.key }, row))
    }

    function test_key_legends_and_labels(data) {
        const key = find(data.key)
        compare(key.legend, data.legend)
        compare(key.label, data.label)
        compare(key.keyWidth, data.width)
        compare(findChild(key, "legend").text, data.legend)
        compare(findChild(key, "capLabel").text, data.label)
    }

    function test_favourite_key_only_with_a_current_station() {
        clickKey("favouriteKey")
        expectOnly(null, [])
        receiver.currentIndex = 0
        clickKey("favouriteKey")
        expectOnly("toggleFavourite", [0])
        spies.toggleFavourite.clear()
        receiver.currentIndex = 7
        clickKey("favouriteKey")
        expectOnly("toggleFavourite", [7])
    }

    function test_set_key_opens_the_settings_and_lights() {
        const key = find("setKey")
        verify(!key.lit)
        clickKey("setKey")
        verify(receiver.settingsOpen)
        verify(key.lit)
        expectOnly(null, [])
        receiver.settingsOpen = false
        verify(!key.lit)
    }

    function test_playing_switches_bars_play_key_and_on_air_text() {
        const bars = [1, 2, 3, 4, 5].map(i => find("signalBar" + i))
        const play = find("playKey")
        const onAir = find("onAirText")
        for (const bar of bars)
            compare(bar.color, Qt.color("#b6c0b2"))
        verify(!play.lit)
        compare(play.label, "> PLAY")
        compare(onAir.text, "○ STANDBY")
        compare(onAir.color, Qt.color("#4c5254"))
        receiver.playing = true
        for (const bar of bars)
            compare(bar.color, Qt.color("#2b362e"))
        verify(play.lit)
        compare(play.label, "|| PAUSE")
        compare(findChild(play, "capLabel").color, Qt.color("#ffb3aa"))
        compare(onAir.text, "● ON AIR")
        compare(onAir.color, Qt.color("#cf5a4e"))
        receiver.playing = false
        for (const bar of bars)
            compare(bar.color, Qt.color("#b6c0b2"))
        compare(play.label, "> PLAY")
        compare(onAir.text, "○ STANDBY")
    }

    function test_connecting_and_clock_text_change_nothing() {
        receiver.freqDigit1 = 3
        const before = grabImage(window.contentItem)
        receiver.connecting = true
        receiver.clockText = "23:59"
        const after = grabImage(window.contentItem)
        verify(before.equals(after))
    }

    function test_muted_lights_the_mute_key() {
        verify(!find("muteKey").lit)
        receiver.muted = true
        verify(find("muteKey").lit)
        receiver.muted = false
        verify(!find("muteKey").lit)
    }

    function test_decimal_point_only_for_fm_data() {
        return [
            { tag: "FM", band: "FM", shown: true },
            { tag: "fm", band: "fm", shown: false },
            { tag: "FM with a space", band: "FM ", shown: false },
            { tag: "NET", band: "NET", shown: false },
            { tag: "empty", band: "", shown: false },
        ]
    }

    function test_decimal_point_only_for_fm(data) {
        const names = ["freqDigit1", "freqDigit2", "freqDigit3", "freqDigit4", "decimalPointCell"]
        const before = names.map(rectOf)
        receiver.bandLabel = data.band
        compare(find("decimalPoint").visible, data.shown)
        compare(find("bandText").text, data.band)
        compare(names.map(rectOf), before)
        receiver.bandLabel = "FM"
        verify(find("decimalPoint").visible)
    }

    function test_digits_follow_their_properties() {
        receiver.freqDigit1 = 9
        receiver.freqDigit2 = 5
        receiver.freqDigit3 = 4
        receiver.freqDigit4 = 3
        receiver.clockDigit1 = 1
        receiver.clockDigit2 = 0
        receiver.clockDigit3 = 2
        receiver.clockDigit4 = 4
        compare([1, 2, 3, 4].map(i => find("freqDigit" + i).value), [9, 5, 4, 3])
        compare([1, 2, 3, 4].map(i => find("clockDigit" + i).value), [1, 0, 2, 4])
        for (let i = 1; i <= 4; ++i) {
            compare(find("freqDigit" + i).litColor, Qt.color("#2b362e"))
            compare(find("clockDigit" + i).litColor, Qt.color("#752b362e"))
        }
        // A value outside 0..9 leaves its neighbours alone.
        receiver.freqDigit2 = 42
        compare(findChild(find("freqDigit2"), "segmentE").lit, false)
        compare(findChild(find("freqDigit1"), "segmentF").lit, true)
        compare(findChild(find("freqDigit3"), "segmentF").lit, true)
    }

    function test_new_window_shows_the_defaults() {
        compare(find("statusLine").text, "待机 STANDBY")
        compare(find("stationNameLine").text, "还没开始收听")
        compare(find("stationDetailLine").text, "FM 87.5–108 MHz · 网络调谐")
        compare(find("bandText").text, "FM")
        verify(find("decimalPoint").visible)
        for (let i = 1; i <= 4; ++i) {
            compare(find("freqDigit" + i).value, 0)
            compare(find("clockDigit" + i).value, 0)
        }
        compare(find("volumeNumber").text, "70")
        compare(find("rangeLegend").text, "FM 87.5–108 · MW 522–1620")
        compare(find("directKeyIn").text, "DIRECT KEY IN")
        compare(find("keypadHint").text, "1–9 直选 · ← → 换台 · 空格 播放")
        compare(find("volumeCaption").text, "[音量 VOL]")
    }

    function test_lcd_texts_follow_their_properties() {
        receiver.statusText = "接收 ON AIR"
        compare(find("statusLine").text, "接收 ON AIR")
        receiver.statusText = ""
        compare(find("statusLine").text, "")
        compare(rectOf("clock")[0], 1275)
        receiver.stationName = "中国之声"
        receiver.stationDetail = "北京 · 128kbps · 网络调谐"
        compare(find("stationNameLine").text, "中国之声")
        compare(find("stationDetailLine").text, "北京 · 128kbps · 网络调谐")
        verify(!find("stationNameLine").truncated)
    }

    function test_long_station_lines_end_in_an_ellipsis() {
        receiver.stationName = "一个名字非常非常非常非常非常非常非常非常非常长的网络电台频道名称测试"
        receiver.stationDetail = "内蒙古自治区 · 320kbps · 网络调谐 · 还有更多更多更多更多的说明文字"
        const name = find("stationNameLine")
        const detail = find("stationDetailLine")
        verify(name.truncated)
        verify(detail.truncated)
        compare(name.elide, Text.ElideRight)
        compare(name.width, 250)
        verify(name.contentWidth <= 250)
    }

    function test_volume_number_and_its_accessible_label() {
        compare(find("volumeNumber").text, "70")
        compare(TestTools.accessibleName(find("volumeNumber")), "70")
        receiver.volumeLevel = 0
        compare(find("volumeNumber").text, "0")
        compare(TestTools.accessibleName(find("volumeNumber")), "0")
        receiver.volumeLevel = 100
        compare(find("volumeNumber").text, "100")
        compare(find("volumeNumber").horizontalAlignment, Text.AlignHCenter)
        compare(rectOf("volumeNumber")[2], 54)
    }

    function test_pictures_follow_the_window_images() {
        const grille = find("grillePicture")
        const knob = find("volumeKnob")
        compare(String(grille.source), "")
        compare(String(knob.source), "")
        compare(grille.status, Image.Null)
        TestTools.setPicture(receiver, "grille", 700, 384, "#445566")
        TestTools.setPicture(receiver, "knob", 92, 92, "#778899")
        compare(String(grille.source), receiver.grilleImageUrl)
        compare(String(knob.source), receiver.knobImageUrl)
        tryCompare(grille, "status", Image.Ready)
        tryCompare(knob, "status", Image.Ready)
        compare([knob.paintedWidth, knob.paintedHeight], [46, 46])
        // A new knob picture gives a new address, so the knob redraws.
        const first = receiver.knobImageUrl
        TestTools.setPicture(receiver, "knob", 92, 92, "#000000")
        verify(receiver.knobImageUrl !== first)
        compare(String(knob.source), receiver.knobImageUrl)
        compare(TestTools.accessibleRole(grille), 0x28)  // graphic
        compare(TestTools.accessibleRole(knob), 0x28)
    }

    function test_grille_picture_covers_the_frame_data() {
        return [
            // 291 / 384 in both directions; about half a pixel of the
            // width falls outside.
            { tag: "computed picture", w: 700, h: 384, painted: [700 * 291 / 384, 291] },
            // A square fills the width and loses its top and bottom.
            { tag: "square", w: 300, h: 300, painted: [530, 530] },
        ]
    }

    function test_grille_picture_covers_the_frame(data) {
        const grille = find("grillePicture")
        TestTools.setPicture(receiver, "grille", data.w, data.h, "#ff0000")
        tryCompare(grille, "status", Image.Ready)
        compare(grille.fillMode, Image.PreserveAspectCrop)
        verify(grille.clip)
        fuzzyCompare(grille.paintedWidth, data.painted[0], 0.5)
        fuzzyCompare(grille.paintedHeight, data.painted[1], 0.5)
        compare(rectOf("grillePicture"), [289, 121, 530, 291])
        // The picture reaches every corner of the frame, square corners.
        waitForRendering(window.contentItem)
        const image = grabImage(window.contentItem)
        for (const p of [[289, 121], [818, 121], [289, 411], [818, 411], [554, 266]])
            compare(Qt.color(image.pixel(p[0], p[1])), Qt.color("#ff0000"), "pixel " + p)
        // Just outside the frame the radio body's face shows.
        verify(!Qt.colorEqual(image.pixel(288, 120), "#ff0000"))
        verify(!Qt.colorEqual(image.pixel(819, 412), "#ff0000"))
    }
}
