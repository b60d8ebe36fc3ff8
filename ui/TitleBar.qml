import QtQuick
import QtQuick.Layouts

// The painted title bar: brand, model badge, subtitle and the three window
// buttons. A left press on the bar asks for a drag, a double click for
// maximise; the buttons report their clicks.
Item {
    id: root

    signal dragRequested()
    signal maximizeToggled()
    signal minimizeClicked()
    signal closeClicked()

    implicitWidth: 1380
    implicitHeight: 34

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.focusFill }
            GradientStop { position: 0.6; color: "#0c0f10" }
            GradientStop { position: 1.0; color: Theme.lcdFrame }
        }
    }

    MouseArea {
        id: dragArea
        objectName: "titleDragArea"
        anchors.fill: parent
        cursorShape: Qt.ArrowCursor
        acceptedButtons: Qt.AllButtons
        onPressed: function (mouse) {
            if (mouse.button === Qt.LeftButton)
                root.dragRequested()
        }
        onDoubleClicked: function (mouse) {
            if (mouse.button === Qt.LeftButton)
                root.maximizeToggled()
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 7
        spacing: 12

        // 132 wide, or as wide as logo, brand text and badge need when the
        // font that stands in for the brand's family is wider: the subtitle
        // area gives way, the brand never runs into the badge.
        RowLayout {
            id: brandGroup
            objectName: "brandGroup"
            readonly property real needed: 13 + 7 + brandText.implicitWidth + 7 + modelBadge.Layout.preferredWidth
            Layout.preferredWidth: Math.max(132, Math.ceil(needed))
            Layout.minimumWidth: Layout.preferredWidth
            Layout.maximumWidth: Layout.preferredWidth
            Layout.alignment: Qt.AlignVCenter
            spacing: 7

            Item {
                objectName: "logo"
                Layout.preferredWidth: 13
                Layout.preferredHeight: 13
                Layout.alignment: Qt.AlignVCenter

                Rectangle {
                    x: 1; y: 5; width: 11; height: 7
                    radius: 2
                    color: "transparent"
                    border.width: 1.2
                    border.color: "#767d80"
                }
                Rectangle { x: 6; y: 2; width: 1.2; height: 4; color: "#767d80" }
                Rectangle { x: 4.5; y: 1.5; width: 4; height: 1.2; color: "#767d80" }
                Rectangle { x: 4; y: 8.5; width: 2; height: 2; radius: 1; color: "#767d80" }
            }

            TextLabel {
                id: brandText
                objectName: "brandText"
                Layout.fillWidth: true
                Layout.minimumWidth: implicitWidth
                Layout.alignment: Qt.AlignVCenter
                text: "KORVANE"
                font.family: "Segoe UI"
                font.pixelSize: 11
                font.weight: Font.Black
                font.letterSpacing: 2.6
                color: "#d9dcd7"
                verticalAlignment: Text.AlignVCenter
            }

            Rectangle {
                id: modelBadge
                objectName: "modelBadge"
                Layout.preferredWidth: badgeText.implicitWidth + 8
                Layout.preferredHeight: 12
                Layout.alignment: Qt.AlignVCenter
                color: "transparent"
                border.width: 1
                border.color: "#5a2a24"
                radius: 1

                TextLabel {
                    id: badgeText
                    x: 4
                    y: 1
                    text: "ZR-517"
                    font.family: "JetBrains Mono"
                    font.pixelSize: 6
                    font.letterSpacing: 0.8
                    color: Theme.badgeRed
                }
            }
        }

        Item {
            objectName: "subtitleArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            TextLabel {
                objectName: "subtitle"
                width: parent.width
                y: (parent.height - height) / 2
                text: "中国网络收音机 · PLL SYNTHESIZED RECEIVER"
                font.family: "JetBrains Mono"
                font.pointSize: 6.8 * 0.75  // 6.8 px
                font.letterSpacing: 2
                color: Theme.subtitleGrey
                horizontalAlignment: Text.AlignHCenter
            }
        }

        Row {
            objectName: "windowButtons"
            Layout.preferredWidth: 104
            Layout.alignment: Qt.AlignVCenter
            spacing: 4

            WindowButton {
                objectName: "minimizeButton"
                kind: "minimize"
                onClicked: root.minimizeClicked()
            }
            WindowButton {
                objectName: "maximizeButton"
                kind: "maximize"
                onClicked: root.maximizeToggled()
            }
            WindowButton {
                objectName: "closeButton"
                kind: "close"
                onClicked: root.closeClicked()
            }
        }
    }
}
