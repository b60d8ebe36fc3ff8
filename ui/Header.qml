import QtQuick
import QtQuick.Layouts

// The band under the title bar: the power button, the "SCAN" search box and,
// on the right, the online lamp beside the brand lettering. The box's input
// reports every edit; Enter picks the first station of the shown list.
Rectangle {
    id: root

    // The search text as the application core holds it.
    property string searchText: ""
    property bool online: true

    signal playPauseClicked()
    signal searchEdited(string text)
    signal stationSelected(int index)

    implicitWidth: 1380
    implicitHeight: 52
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#23272b" }
        GradientStop { position: 0.55; color: Theme.faceDark }
        GradientStop { position: 1.0; color: "#17191c" }
    }

    // One row with padding 18 and spacing 20: the three fixed groups, and
    // two spacers that share what they leave (234 each at 1380). The two
    // groups take the header's full height and centre their contents in it,
    // which puts every element where centring the group would.
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        spacing: 20

        Item {
            id: powerGroup
            objectName: "powerGroup"
            Layout.preferredWidth: 120
            Layout.fillHeight: true

            Rectangle {
                id: powerButton
                objectName: "powerButton"
                x: 0
                y: (powerGroup.height - height) / 2
                width: 78
                height: 19
                radius: 2
                border.width: 1
                border.color: "#6f1913"
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#ef5548" }
                    GradientStop { position: 0.46; color: "#d13a2e" }
                    GradientStop { position: 1.0; color: "#a92a20" }
                }

                Rectangle {
                    objectName: "powerLightStrip"
                    x: 12
                    y: 8
                    width: 54
                    height: 2
                    opacity: powerArea.pressed ? 0.6 : 0.9
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: "#d13a2e" }
                        GradientStop { position: 0.5; color: Theme.white }
                        GradientStop { position: 1.0; color: "#d13a2e" }
                    }
                }

                MouseArea {
                    id: powerArea
                    objectName: "powerArea"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.playPauseClicked()
                }
            }

            Column {
                id: powerLabel
                objectName: "powerLabel"
                x: 88
                y: (powerGroup.height - height) / 2
                width: 26
                spacing: 1

                TextLabel {
                    width: 26
                    text: "电源"
                    font.family: Theme.mono
                    font.pixelSize: 6
                    font.letterSpacing: 1
                    color: Theme.dimGlyph
                }
                TextLabel {
                    width: 26
                    text: "POWER"
                    font.family: Theme.mono
                    font.pixelSize: 6
                    font.letterSpacing: 0.8
                    color: Theme.captionGrey
                }
            }
        }

        Item {
            objectName: "headerSpacer1"
            Layout.fillWidth: true
        }

        Rectangle {
            id: scanBox
            objectName: "scanBox"
            Layout.preferredWidth: 440
            Layout.preferredHeight: 30
            Layout.alignment: Qt.AlignVCenter
            radius: 3
            color: searchInput.activeFocus ? Theme.focusFill : Theme.fieldFill
            border.width: 1
            border.color: searchInput.activeFocus ? Theme.fieldFocusBorder : "#050607"

            // Its cells in a row with padding 9 and spacing 8, each centred
            // in the height; only the input stretches, into what the fixed
            // cells leave. Placed by hand: a layout would do the same sum at
            // every polish.
            readonly property int padding: 9
            readonly property int spacing: 8

            Rectangle {
                id: scanBadge
                objectName: "scanBadge"
                x: scanBox.padding
                y: (scanBox.height - height) / 2
                width: 34
                height: 15
                radius: 1
                color: "transparent"
                border.width: 1
                border.color: "#4a221d"

                TextLabel {
                    anchors.fill: parent
                    text: "SCAN"
                    font.family: Theme.mono
                    font.pointSize: 6.5 * 0.75  // 6.5 px
                    color: Theme.captionRed
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            // Holds the input at a fixed 334 px whether or not the clear
            // button shows; a longer query scrolls inside it.
            Item {
                id: inputArea
                objectName: "searchInputArea"
                x: scanBadge.x + scanBadge.width + scanBox.spacing
                y: 0
                width: scanBox.width - 2 * scanBox.padding - 3 * scanBox.spacing - scanBadge.width
                       - searchClear.width - searchKeyHint.width
                height: scanBox.height
                clip: true

                TextLabel {
                    id: searchPlaceholder
                    objectName: "searchPlaceholder"
                    anchors.fill: parent
                    visible: root.searchText === ""
                    text: "搜索电台 / 城市 / 频段"
                    font.pixelSize: 11
                    color: Theme.placeholderGrey
                    verticalAlignment: Text.AlignVCenter
                }

                // Bringing the text in line with searchText and emptying it
                // by the clear button are not edits.
                EditInput {
                    id: searchInput
                    objectName: "searchInput"
                    anchors.fill: parent
                    font.family: Theme.ui
                    font.pixelSize: 11
                    color: Theme.inputText
                    verticalAlignment: TextInput.AlignVCenter
                    Accessible.searchEdit: true
                    // Named by what its placeholder asks for.
                    Accessible.name: searchPlaceholder.text
                    onEdited: (text) => root.searchEdited(text)
                    onAccepted: root.stationSelected(0)
                    Component.onCompleted: show(root.searchText)
                }

                Connections {
                    target: root
                    function onSearchTextChanged() {
                        searchInput.show(root.searchText)
                    }
                }
            }

            Rectangle {
                id: searchClear
                objectName: "searchClear"
                x: inputArea.x + inputArea.width + scanBox.spacing
                y: (scanBox.height - height) / 2
                width: 14
                height: 14
                radius: 7
                color: "#23282b"
                visible: root.searchText !== ""

                TextLabel {
                    anchors.fill: parent
                    text: "×"
                    font.pixelSize: 10
                    color: "#9aa1a3"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }

                MouseArea {
                    objectName: "searchClearArea"
                    anchors.fill: parent
                    cursorShape: Qt.ArrowCursor
                    onClicked: {
                        root.searchEdited("")
                        searchInput.show("")
                    }
                }
            }

            Rectangle {
                id: searchKeyHint
                objectName: "searchKeyHint"
                x: searchClear.x + searchClear.width + scanBox.spacing
                y: (scanBox.height - height) / 2
                width: 16
                height: 15
                radius: 2
                color: "transparent"
                border.width: 1
                border.color: "#2a2f31"

                TextLabel {
                    anchors.fill: parent
                    text: "/"
                    font.family: Theme.mono
                    font.pixelSize: 8
                    color: Theme.hintText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        Item {
            objectName: "headerSpacer2"
            Layout.fillWidth: true
        }

        Item {
            id: rightGroup
            objectName: "rightGroup"
            Layout.preferredWidth: 236
            Layout.fillHeight: true

            Item {
                objectName: "onlineIndicator"
                x: 0
                y: (rightGroup.height - height) / 2
                width: 64
                height: 10

                Rectangle {
                    objectName: "onlineLamp"
                    x: 0
                    y: 3
                    width: 4
                    height: 4
                    radius: 2
                    color: root.online ? Theme.onlineLamp : Theme.accent
                }

                TextLabel {
                    objectName: "onlineText"
                    x: 8
                    y: -2
                    text: root.online ? "在线" : "离线"
                    font.family: Theme.mono
                    font.pointSize: 7.5 * 0.75  // 7.5 px
                    color: "#8a9194"
                }
            }

            Column {
                id: brandColumn
                objectName: "brandColumn"
                x: 80
                y: (rightGroup.height - height) / 2
                width: 156
                spacing: 2

                TextLabel {
                    objectName: "brandTitle"
                    width: 156
                    text: "KORVANE"
                    font.family: Theme.ui
                    font.pixelSize: 21
                    font.weight: Font.ExtraBold
                    font.letterSpacing: 3
                    color: Theme.brandText
                    horizontalAlignment: Text.AlignRight
                }
                TextLabel {
                    objectName: "brandSubtitle"
                    width: 156
                    text: "ZR-517 · PLL SYNTHESIZED RECEIVER"
                    font.family: Theme.mono
                    font.pointSize: 5.8 * 0.75  // 5.8 px
                    font.letterSpacing: 1
                    color: "#848b8e"
                    horizontalAlignment: Text.AlignRight
                }
            }
        }
    }
}
