import QtQuick

// The direct-link dialog: a scrim over the window and a centred panel with a
// name input, an address input and the cancel and confirm buttons. Every
// edit of an input is reported with its whole text. Confirm reports both
// texts as typed, asks to close and empties the inputs; cancel and the scrim
// only ask to close, so the texts are there again next time.
Item {
    id: root

    signal confirmed(string name, string url)
    signal closeRequested()
    signal nameEdited(string text)
    signal urlEdited(string text)

    width: 1400
    height: 900

    // Empties both inputs without counting it as an edit.
    function clearInputs() {
        nameInput.show("")
        urlInput.show("")
    }

    Rectangle {
        objectName: "linkScrim"
        anchors.fill: parent
        color: Theme.scrim

        // Holds everything behind the dialog still: it takes every press,
        // drag and wheel turn that the panel does not.
        MouseArea {
            objectName: "linkScrimArea"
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
        objectName: "linkShadow"
        x: panel.x
        y: panel.y + 10
        width: panel.width
        height: panel.height
        radius: 9
    }

    Rectangle {
        id: panel
        objectName: "linkPanel"
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        width: 392
        height: 208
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

        Item {
            id: content
            x: 16
            y: 14
            width: panel.width - 32
            height: panel.height - 28

            // The two text cells share what the fixed cells and spacing leave.
            readonly property real spare: Math.max(0, height - 5 * 9 - 28 - 28 - 2 - 27
                                                    - titleText.implicitHeight - hintText.implicitHeight) / 2

            Item {
                id: titleRow
                objectName: "linkTitleRow"
                x: 0
                y: 0
                width: content.width
                height: titleText.implicitHeight + content.spare

                TextLabel {
                    id: titleText
                    objectName: "linkTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "添加直链电台"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.dialogTitle
                }
                TextLabel {
                    objectName: "linkCaption"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "DIRECT LINK"
                    font.family: Theme.mono
                    font.pointSize: 6.6 * 0.75  // 6.6 px
                    font.letterSpacing: 1.2
                    color: Theme.dialogCaption
                }
            }

            TextLabel {
                id: hintText
                objectName: "linkHint"
                x: 0
                y: titleRow.height + 9
                width: content.width
                height: implicitHeight + content.spare
                text: "支持 http/https 的 mp3 / aac / m3u8 直播地址"
                font.pointSize: 9.5 * 0.75  // 9.5 px
                color: Theme.hintText
            }

            Rectangle {
                id: nameField
                objectName: "nameField"
                x: 0
                y: hintText.y + hintText.height + 9
                width: content.width
                height: 28
                radius: 3
                color: Theme.fieldFill
                border.width: 1
                border.color: nameInput.activeFocus ? Theme.fieldFocusBorder : "#0b0d0e"

                TextLabel {
                    id: namePlaceholder
                    objectName: "namePlaceholder"
                    x: 9
                    width: parent.width - 18
                    height: 28
                    visible: nameInput.text === ""
                    text: "名称（可留空）"
                    font.pointSize: 10.5 * 0.75  // 10.5 px
                    color: Theme.subtitleGrey
                    verticalAlignment: Text.AlignVCenter
                }

                EditInput {
                    id: nameInput
                    objectName: "nameInput"
                    x: 9
                    width: parent.width - 18
                    height: 28
                    clip: true
                    font.pointSize: 10.5 * 0.75  // 10.5 px
                    color: Theme.inputText
                    verticalAlignment: TextInput.AlignVCenter
                    // Named by what its placeholder asks for.
                    Accessible.name: namePlaceholder.text
                    onEdited: (text) => root.nameEdited(text)
                }
            }

            Rectangle {
                id: urlField
                objectName: "urlField"
                x: 0
                y: nameField.y + 28 + 9
                width: content.width
                height: 28
                radius: 3
                color: Theme.fieldFill
                border.width: 1
                border.color: urlInput.activeFocus ? Theme.fieldFocusBorder : "#0b0d0e"

                TextLabel {
                    id: urlPlaceholder
                    objectName: "urlPlaceholder"
                    x: 9
                    width: parent.width - 18
                    height: 28
                    visible: urlInput.text === ""
                    text: "https://example.com/live.m3u8"
                    font.family: Theme.mono
                    font.pointSize: 9.5 * 0.75  // 9.5 px
                    color: Theme.subtitleGrey
                    verticalAlignment: Text.AlignVCenter
                }

                EditInput {
                    id: urlInput
                    objectName: "urlInput"
                    x: 9
                    width: parent.width - 18
                    height: 28
                    clip: true
                    font.family: Theme.mono
                    font.pointSize: 9.5 * 0.75  // 9.5 px
                    color: Theme.inputText
                    verticalAlignment: TextInput.AlignVCenter
                    Accessible.name: urlPlaceholder.text
                    onEdited: (text) => root.urlEdited(text)
                }
            }

            Item {
                objectName: "linkButtonRow"
                x: 0
                y: urlField.y + 28 + 9 + 2 + 9
                width: content.width
                height: 27

                DialogButton {
                    objectName: "cancelButton"
                    x: parent.width - 100 - 8 - width
                    width: 78
                    height: 27
                    label: "取消"
                    onClicked: root.closeRequested()
                }
                DialogButton {
                    objectName: "confirmButton"
                    x: parent.width - width
                    width: 100
                    height: 27
                    label: "添加并播放"
                    topColor: "#d5483a"
                    bottomColor: "#b8372c"
                    border.color: "#6d211a"
                    labelColor: "#fff4f1"
                    onClicked: {
                        const name = nameInput.text
                        const url = urlInput.text
                        root.confirmed(name, url)
                        root.closeRequested()
                        root.clearInputs()
                    }
                }
            }
        }
    }
}
