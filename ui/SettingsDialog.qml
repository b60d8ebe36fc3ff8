import QtQuick

// The settings dialog: a scrim over the window and a centred panel with the
// five settings as toggle rows in two sections. A row click asks for the
// opposite of the setting as shown; the row moves only when the setting
// comes back changed. The scrim and "完成" ask to close.
Item {
    id: root

    property bool autostart: true
    property bool autoplay: true
    property bool resume: true
    property bool shuffle: false
    property bool skip: true

    signal settingToggled(string key, bool value)
    signal closeRequested()

    width: 1400
    height: 900

    Rectangle {
        objectName: "settingsScrim"
        anchors.fill: parent
        color: Theme.scrim

        // Holds everything behind the dialog still: it takes every press,
        // drag and wheel turn that the panel does not.
        MouseArea {
            objectName: "settingsScrimArea"
            anchors.fill: parent
            cursorShape: Qt.ArrowCursor
            acceptedButtons: Qt.AllButtons
            preventStealing: true
            onClicked: (mouse) => {
                if (mouse.button === Qt.LeftButton)
                    root.closeRequested()
            }
            onWheel: (wheel) => { wheel.accepted = true }
        }
    }

    DialogShadow {
        objectName: "settingsShadow"
        x: panel.x
        y: panel.y + 10
        width: panel.width
        height: panel.height
        radius: 9
    }

    Rectangle {
        id: panel
        objectName: "settingsPanel"
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        width: 430
        height: 368
        radius: 9
        border.width: 1
        border.color: Theme.lcdFrame
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.dialogTop }
            GradientStop { position: 1.0; color: Theme.panelBottom }
        }

        // Clicks on the panel's own background stay in the panel.
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.ArrowCursor
            acceptedButtons: Qt.AllButtons
        }

        Column {
            id: content
            x: 16
            y: 14
            width: panel.width - 32
            spacing: 0

            Item {
                objectName: "settingsTitleRow"
                width: content.width
                height: titleText.implicitHeight

                TextLabel {
                    id: titleText
                    objectName: "settingsTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "设置"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.dialogTitle
                }
                TextLabel {
                    objectName: "settingsCaption"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "SETTINGS"
                    font.family: Theme.mono
                    font.pointSize: 6.6 * 0.75  // 6.6 px
                    font.letterSpacing: 1.2
                    color: Theme.dialogCaption
                }
            }
            Item { width: 1; height: 10 }
            TextLabel {
                objectName: "startupCaption"
                width: content.width
                text: "启动"
                font.family: Theme.mono
                font.pointSize: 6.4 * 0.75  // 6.4 px
                font.letterSpacing: 1.2
                color: Theme.captionRed
            }
            Item { width: 1; height: 3 }
            ToggleRow {
                objectName: "autostartRow"
                width: content.width
                title: "开机自启"
                caption: "START WITH WINDOWS"
                on: root.autostart
                onToggled: root.settingToggled("autostart", !root.autostart)
            }
            ToggleRow {
                objectName: "autoplayRow"
                width: content.width
                title: "启动后自动播放"
                caption: "AUTOPLAY ON LAUNCH"
                on: root.autoplay
                onToggled: root.settingToggled("autoplay", !root.autoplay)
            }
            ToggleRow {
                objectName: "resumeRow"
                width: content.width
                title: "接着上次电台"
                caption: "RESUME LAST STATION"
                on: root.resume
                onToggled: root.settingToggled("resume", !root.resume)
            }
            Item { width: 1; height: 12 }
            TextLabel {
                objectName: "playbackCaption"
                width: content.width
                text: "播放"
                font.family: Theme.mono
                font.pointSize: 6.4 * 0.75  // 6.4 px
                font.letterSpacing: 1.2
                color: Theme.captionRed
            }
            Item { width: 1; height: 3 }
            ToggleRow {
                objectName: "shuffleRow"
                width: content.width
                title: "随机播放"
                caption: "SHUFFLE"
                on: root.shuffle
                onToggled: root.settingToggled("shuffle", !root.shuffle)
            }
            ToggleRow {
                objectName: "skipRow"
                width: content.width
                title: "失败自动换台"
                caption: "SKIP DEAD STATIONS"
                on: root.skip
                onToggled: root.settingToggled("skip", !root.skip)
            }
        }

        Item {
            objectName: "settingsFooter"
            x: 16
            y: panel.height - 12 - height
            width: panel.width - 32
            height: 27

            TextLabel {
                objectName: "settingsFooterText"
                anchors.verticalCenter: parent.verticalCenter
                text: "KORVANE ZR-517 · 本地记忆"
                font.family: Theme.mono
                font.pointSize: 6.4 * 0.75  // 6.4 px
                color: Theme.captionGrey
            }
            DialogButton {
                objectName: "doneButton"
                x: parent.width - width
                width: 78
                height: 27
                label: "完成"
                onClicked: root.closeRequested()
            }
        }
    }
}
