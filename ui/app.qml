import QtQuick
import Korvane
import QtQuick.Window
import QtQuick.Layouts

// The receiver window. Only this file reads the ReceiverWindow object: every
// region takes its values as properties and reports user actions as signals,
// which are forwarded here to the window's callbacks.
Window {
    id: root

    required property ReceiverWindow receiver

    width: 1400
    height: 900
    minimumWidth: 1400
    maximumWidth: 1400
    minimumHeight: 900
    maximumHeight: 900
    flags: Qt.Window | Qt.FramelessWindowHint
    color: Theme.windowBackground
    title: "KORVANE ZR-517"
    visible: false

    // The scale at which the content is drawn: 1, or less where the window
    // was made smaller to fit the screen's work area (WindowHost).
    property real contentScale: 1

    // The whole drawn window, 1400 x 900 whatever the window's size: pointer
    // areas, cursors, the dialogs and the accessible geometry all follow its
    // scale.
    Item {
        id: content
        objectName: "content"
        width: 1400
        height: 900
        transformOrigin: Item.TopLeft
        scale: root.contentScale

        Rectangle {
            id: body
            objectName: "body"
            x: 10
            y: 10
            width: 1380
            height: 880
            radius: root.receiver.maximized ? 0 : 10
            border.width: 1
            border.color: Theme.frameBorder
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.bodyTop }
                GradientStop { position: 0.46; color: "#171a1d" }
                GradientStop { position: 1.0; color: "#131619" }
            }

            Item {
                id: bodyClip
                objectName: "bodyClip"
                anchors.fill: parent
                clip: true

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    TitleBar {
                        id: titleBar
                        objectName: "titleBar"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 34
                        onDragRequested: root.receiver.dragWindow()
                        onMaximizeToggled: root.receiver.toggleMaximize()
                        onMinimizeClicked: root.receiver.minimizeWindow()
                        onCloseClicked: root.receiver.closeWindow()
                    }

                    Header {
                        id: header
                        objectName: "header"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 52
                        searchText: root.receiver.searchText
                        online: root.receiver.online
                        onPlayPauseClicked: root.receiver.playPause()
                        onSearchEdited: (text) => root.receiver.searchChanged(text)
                        onStationSelected: (index) => root.receiver.selectStation(index)
                    }

                    Item {
                        id: mainArea
                        objectName: "mainArea"
                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        RowLayout {
                            anchors.fill: parent
                            spacing: 0

                            LeftPanel {
                                id: leftPanel
                                objectName: "leftPanel"
                                Layout.preferredWidth: 248
                                Layout.fillHeight: true
                                viewTabs: root.receiver.viewTabs
                                genreChips: root.receiver.genreChips
                                areaChips: root.receiver.areaChips
                                onSelectView: (index) => root.receiver.selectView(index)
                                onSelectGenre: (index) => root.receiver.selectGenre(index)
                                onSelectArea: (index) => root.receiver.selectArea(index)
                                onAddLinkClicked: root.receiver.linkDialogOpen = true
                            }

                            Item {
                                id: column
                                objectName: "column"
                                Layout.fillWidth: true
                                Layout.fillHeight: true

                                ColumnLayout {
                                    anchors.fill: parent
                                    anchors.topMargin: 12
                                    anchors.leftMargin: 16
                                    anchors.rightMargin: 16
                                    spacing: 12

                                    RadioBody {
                                        id: radioBody
                                        objectName: "radioBody"
                                        Layout.fillWidth: true
                                        Layout.preferredHeight: 369
                                        grilleSource: root.receiver.grilleImageUrl
                                        knobSource: root.receiver.knobImageUrl
                                        statusText: root.receiver.statusText
                                        stationName: root.receiver.stationName
                                        stationDetail: root.receiver.stationDetail
                                        bandLabel: root.receiver.bandLabel
                                        freqDigit1: root.receiver.freqDigit1
                                        freqDigit2: root.receiver.freqDigit2
                                        freqDigit3: root.receiver.freqDigit3
                                        freqDigit4: root.receiver.freqDigit4
                                        clockDigit1: root.receiver.clockDigit1
                                        clockDigit2: root.receiver.clockDigit2
                                        clockDigit3: root.receiver.clockDigit3
                                        clockDigit4: root.receiver.clockDigit4
                                        playing: root.receiver.playing
                                        muted: root.receiver.muted
                                        settingsOpen: root.receiver.settingsOpen
                                        currentIndex: root.receiver.currentIndex
                                        volumeLevel: root.receiver.volumeLevel
                                        onStationSelected: (index) => root.receiver.selectStation(index)
                                        onVolumeStepped: (delta) => root.receiver.volumeStep(delta)
                                        onPrevStationClicked: root.receiver.prevStation()
                                        onNextStationClicked: root.receiver.nextStation()
                                        onFavouriteToggled: (index) => root.receiver.toggleFavourite(index)
                                        onPlayPauseClicked: root.receiver.playPause()
                                        onMuteToggled: root.receiver.toggleMute()
                                        onSettingsRequested: root.receiver.settingsOpen = true
                                    }

                                    ListPanel {
                                        id: listPanel
                                        objectName: "listPanel"
                                        Layout.fillWidth: true
                                        Layout.fillHeight: true
                                        title: root.receiver.listTitle
                                        summary: root.receiver.listSummary
                                        stations: root.receiver.stationRows
                                        currentIndex: root.receiver.currentIndex
                                        onSelectStation: (index) => root.receiver.selectStation(index)
                                        onToggleFavourite: (index) => root.receiver.toggleFavourite(index)
                                    }
                                }
                            }
                        }
                    }

                    StatusBar {
                        id: statusBar
                        objectName: "statusBar"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 28
                        online: root.receiver.online
                        stationCountText: root.receiver.stationCountText
                    }
                }
            }

            BodyCorners {
                anchors.fill: parent
                radius: body.radius
            }
        }

        // Takes the keyboard whenever no text input holds it: any press outside
        // the focused input brings the focus back here (the focus taker).
        // It lies above the body and below the dialogs, draws nothing and has no
        // cursor of its own.
        FocusScope {
            id: focusScope
            objectName: "focusScope"
            width: 1400
            height: 900
            focus: true
            activeFocusOnTab: true

            // The shortcuts, tested in this order; returns whether the key was
            // taken. Only the key is looked at, not its modifiers, so that "s"
            // and "S" or a keypad digit act alike.
            function keyPressedHandler(key) {
                if (key === Qt.Key_Left) {
                    root.receiver.prevStation()
                    return true
                }
                if (key === Qt.Key_Right) {
                    root.receiver.nextStation()
                    return true
                }
                if (key === Qt.Key_Space) {
                    root.receiver.playPause()
                    return true
                }
                // An open dialog takes only Escape, which closes it.
                if (root.receiver.linkDialogOpen) {
                    if (key !== Qt.Key_Escape)
                        return false
                    root.receiver.linkDialogOpen = false
                    return true
                }
                if (root.receiver.settingsOpen) {
                    if (key !== Qt.Key_Escape)
                        return false
                    root.receiver.settingsOpen = false
                    return true
                }
                if (key === Qt.Key_S) {
                    root.receiver.settingsOpen = true
                    return true
                }
                if (key >= Qt.Key_1 && key <= Qt.Key_9) {
                    // 1 picks the first row of the shown list.
                    root.receiver.selectStation(key - Qt.Key_1)
                    return true
                }
                if (key === Qt.Key_0 || key === Qt.Key_M) {
                    root.receiver.toggleMute()
                    return true
                }
                if (key === Qt.Key_F) {
                    if (root.receiver.currentIndex >= 0)
                        root.receiver.toggleFavourite(root.receiver.currentIndex)
                    return true
                }
                return false
            }

            Keys.onPressed: (event) => { event.accepted = focusScope.keyPressedHandler(event.key) }

            FocusTaker {
                objectName: "focusTaker"
                scope: focusScope
            }
        }

        // Each dialog is made the first time it opens and kept from then on, so
        // that what was typed into it is there again next time.
        Item {
            id: linkDialogWrapper
            objectName: "linkDialogWrapper"
            width: 0
            height: 0
            visible: root.receiver.linkDialogOpen

            property bool opened: false
            onVisibleChanged: if (visible) opened = true

            Loader {
                active: linkDialogWrapper.opened
                sourceComponent: LinkDialog {
                    objectName: "linkDialog"
                    onNameEdited: (text) => root.receiver.linkName = text
                    onUrlEdited: (text) => root.receiver.linkUrl = text
                    onConfirmed: (name, url) => root.receiver.addDirectLink(name, url)
                    onCloseRequested: root.receiver.linkDialogOpen = false
                }
            }
        }

        Item {
            id: settingsDialogWrapper
            objectName: "settingsDialogWrapper"
            width: 0
            height: 0
            visible: root.receiver.settingsOpen

            property bool opened: false
            onVisibleChanged: if (visible) opened = true

            Loader {
                active: settingsDialogWrapper.opened
                sourceComponent: SettingsDialog {
                    objectName: "settingsDialog"
                    autostart: root.receiver.settingAutostart
                    autoplay: root.receiver.settingAutoplay
                    resume: root.receiver.settingResume
                    shuffle: root.receiver.settingShuffle
                    skip: root.receiver.settingSkip
                    onSettingToggled: (key, value) => root.receiver.settingToggled(key, value)
                    onCloseRequested: root.receiver.settingsOpen = false
                }
            }
        }
    }
}
