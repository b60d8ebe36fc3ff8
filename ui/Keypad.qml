import QtQuick

// The front-panel keys under the LCD: nine memory keys, volume, tuning,
// favourite and the wide play key; the volume column; MUTE, SET and the
// on-air text. Every key reports its click as the action it stands for.
Item {
    id: root

    property bool playing: false
    property bool muted: false
    property bool settingsOpen: false
    property int currentIndex: -1
    // Set by the window, whose default it is.
    required property int volumeLevel
    property url knobSource: ""

    signal stationSelected(int index)
    signal volumeStepped(int delta)
    signal prevStationClicked()
    signal nextStationClicked()
    signal favouriteToggled(int index)
    signal playPauseClicked()
    signal muteToggled()
    signal settingsRequested()

    implicitWidth: 512
    implicitHeight: 146

    // Key block: the 3 × 3 memory grid, the side column and the play key.
    Item {
        objectName: "keyBlock"
        x: 0
        y: 0
        width: 350
        height: 146

        Repeater {
            model: 9
            PanelKey {
                required property int index
                objectName: "memoryKey" + (index + 1)
                x: (index % 3) * 68
                y: Math.floor(index / 3) * 37
                legend: "[M" + (index + 1) + "]"
                label: String(index + 1)
                onClicked: root.stationSelected(index)
            }
        }

        Item {
            objectName: "sideColumn"
            x: 220
            y: 0
            width: 130
            height: 109

            PanelKey {
                objectName: "volumeDownKey"
                x: 0
                y: 0
                legend: "[音量−]"
                label: "−"
                onClicked: root.volumeStepped(-5)
            }
            PanelKey {
                objectName: "volumeUpKey"
                x: 68
                y: 0
                legend: "[音量+]"
                label: "+"
                onClicked: root.volumeStepped(5)
            }
            PanelKey {
                objectName: "prevKey"
                x: 0
                y: 37
                legend: "[上一台]"
                label: "<<"
                onClicked: root.prevStationClicked()
            }
            PanelKey {
                objectName: "nextKey"
                x: 68
                y: 37
                legend: "[下一台]"
                label: ">>"
                onClicked: root.nextStationClicked()
            }
            PanelKey {
                objectName: "favouriteKey"
                x: 0
                y: 74
                keyWidth: 130
                legend: "[收藏当前台]"
                label: "★"
                onClicked: {
                    // Without a current station there is nothing to mark.
                    if (root.currentIndex >= 0)
                        root.favouriteToggled(root.currentIndex)
                }
            }
        }

        PanelKey {
            objectName: "playKey"
            x: 0
            y: 111
            keyWidth: 350
            legend: "[播放/暂停]"
            label: root.playing ? "|| PAUSE" : "> PLAY"
            lit: root.playing
            onClicked: root.playPauseClicked()
        }
    }

    VolumeColumn {
        objectName: "volumeColumn"
        x: 360
        y: 0
        width: 54
        height: 146
        volumeLevel: root.volumeLevel
        knobSource: root.knobSource
    }

    Item {
        objectName: "rightKeyColumn"
        x: 424
        y: 0
        width: 62
        height: 146

        PanelKey {
            objectName: "muteKey"
            x: 0
            y: 0
            legend: "[静音]"
            label: "MUTE"
            lit: root.muted
            onClicked: root.muteToggled()
        }
        PanelKey {
            objectName: "setKey"
            x: 0
            y: 45
            legend: "[设置]"
            label: "SET"
            lit: root.settingsOpen
            onClicked: root.settingsRequested()
        }
        TextLabel {
            objectName: "onAirText"
            x: 0
            y: parent.height - implicitHeight
            width: 62
            text: root.playing ? "● ON AIR" : "○ STANDBY"
            color: root.playing ? Theme.badgeRed : "#4c5254"
            font.family: Theme.mono
            font.pointSize: 6.4 * 0.75  // 6.4 px
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
        }
    }
}
