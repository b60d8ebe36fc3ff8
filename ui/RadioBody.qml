import QtQuick

// The receiver's face: the top plate with the grille on the left; on the
// right the LCD, the keypad and the caption line under it. Passes the
// window's values down and the keypad's actions up.
Rectangle {
    id: root

    property url grilleSource: ""
    property url knobSource: ""
    property string statusText: ""
    property string stationName: ""
    property string stationDetail: ""
    property string bandLabel: "FM"
    property int freqDigit1: 0
    property int freqDigit2: 0
    property int freqDigit3: 0
    property int freqDigit4: 0
    property int clockDigit1: 0
    property int clockDigit2: 0
    property int clockDigit3: 0
    property int clockDigit4: 0
    property bool playing: false
    property bool muted: false
    property bool settingsOpen: false
    property int currentIndex: -1
    // Set by the window, whose default it is.
    required property int volumeLevel

    signal stationSelected(int index)
    signal volumeStepped(int delta)
    signal prevStationClicked()
    signal nextStationClicked()
    signal favouriteToggled(int index)
    signal playPauseClicked()
    signal muteToggled()
    signal settingsRequested()

    implicitWidth: 1100
    implicitHeight: 369
    radius: 8
    border.width: 1
    border.color: Theme.panelBorder
    gradient: Gradient {
        GradientStop { position: 0.0; color: Theme.bodyTop }
        GradientStop { position: 0.7; color: "#16191c" }
        GradientStop { position: 1.0; color: Theme.bodyBottom }
    }

    TopPlate {
        objectName: "topPlate"
        x: 0
        y: 0
        width: 560
        height: root.height
        grilleSource: root.grilleSource
    }

    // The right-hand column takes every width the fixed top plate leaves.
    Item {
        id: rightColumn
        objectName: "radioRightColumn"
        x: 560
        y: 0
        width: root.width - 560
        height: root.height

        Lcd {
            objectName: "lcd"
            x: 14
            y: 12
            width: rightColumn.width - 28
            // What the paddings, the two spacings, the keypad and the
            // caption line leave.
            height: rightColumn.height - 12 - 9 - 2 * 9 - 146 - 14
            statusText: root.statusText
            stationName: root.stationName
            stationDetail: root.stationDetail
            bandLabel: root.bandLabel
            freqDigit1: root.freqDigit1
            freqDigit2: root.freqDigit2
            freqDigit3: root.freqDigit3
            freqDigit4: root.freqDigit4
            clockDigit1: root.clockDigit1
            clockDigit2: root.clockDigit2
            clockDigit3: root.clockDigit3
            clockDigit4: root.clockDigit4
            playing: root.playing
        }

        Keypad {
            objectName: "keypad"
            x: 14
            y: rightColumn.height - 9 - 14 - 9 - 146
            width: rightColumn.width - 28
            height: 146
            playing: root.playing
            muted: root.muted
            settingsOpen: root.settingsOpen
            currentIndex: root.currentIndex
            volumeLevel: root.volumeLevel
            knobSource: root.knobSource
            onStationSelected: (index) => root.stationSelected(index)
            onVolumeStepped: (delta) => root.volumeStepped(delta)
            onPrevStationClicked: root.prevStationClicked()
            onNextStationClicked: root.nextStationClicked()
            onFavouriteToggled: (index) => root.favouriteToggled(index)
            onPlayPauseClicked: root.playPauseClicked()
            onMuteToggled: root.muteToggled()
            onSettingsRequested: root.settingsRequested()
        }

        Item {
            id: captionLine
            objectName: "keypadCaption"
            x: 14
            y: rightColumn.height - 9 - 14
            width: rightColumn.width - 28
            height: 14

            Rectangle {
                objectName: "keypadCaptionRule"
                x: 0
                y: 0
                width: captionLine.width
                height: 1
                color: "#0affffff"
            }
            TextLabel {
                objectName: "directKeyIn"
                x: 0
                y: 7
                height: 7
                text: "DIRECT KEY IN"
                font.family: Theme.mono
                font.pointSize: 6.1 * 0.75  // 6.1 px
                font.letterSpacing: 1
                color: "#787f82"
                verticalAlignment: Text.AlignVCenter
            }
            TextLabel {
                objectName: "keypadHint"
                x: captionLine.width - width
                y: 7
                height: 7
                text: "1–9 直选 · ← → 换台 · 空格 播放"
                font.family: Theme.mono
                font.pointSize: 6.1 * 0.75  // 6.1 px
                font.letterSpacing: 1
                color: Theme.captionGrey
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
