import QtQuick
import QtQuick.Window
import QtQuick.Layouts

// The receiver window. Only this file reads the ReceiverWindow object: every
// region takes its values as properties and reports user actions as signals,
// which are forwarded here to the window's callbacks.
Window {
    id: root

    required property QtObject receiver

    width: 1400
    height: 900
    minimumWidth: 1400
    maximumWidth: 1400
    minimumHeight: 900
    maximumHeight: 900
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "#0a0b0c"
    title: "KORVANE ZR-517"
    visible: false

    Rectangle {
        id: body
        objectName: "body"
        x: 10
        y: 10
        width: 1380
        height: 880
        radius: root.receiver.maximized ? 0 : 10
        border.width: 1
        border.color: "#070809"
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#1c1f22" }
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

    FocusScope {
        id: focusScope
        objectName: "focusScope"
        width: 1400
        height: 900
        focus: true
    }

    Item {
        objectName: "linkDialogWrapper"
        width: 0
        height: 0
        visible: root.receiver.linkDialogOpen

        LinkDialog {
            id: linkDialog
            objectName: "linkDialog"
        }
    }

    Item {
        objectName: "settingsDialogWrapper"
        width: 0
        height: 0
        visible: root.receiver.settingsOpen

        SettingsDialog {
            id: settingsDialog
            objectName: "settingsDialog"
        }
    }
}
