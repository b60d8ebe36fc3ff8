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
            GradientStop { position: 0.0; color: "#101315" }
            GradientStop { position: 0.6; color: "#0c0f10" }
            GradientStop { position: 1.0; color: "#0a0c0d" }
        }
    }

    MouseArea {
        id: dragArea
        objectName: "titleDragArea"
        anchors.fill: parent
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

        RowLayout {
            objectName: "brandGroup"
            Layout.preferredWidth: 132
            Layout.minimumWidth: 132
            Layout.maximumWidth: 132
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

            Text {
                objectName: "brandText"
                Layout.fillWidth: true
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
                objectName: "modelBadge"
                Layout.preferredWidth: badgeText.implicitWidth + 8
                Layout.preferredHeight: 12
                Layout.alignment: Qt.AlignVCenter
                color: "transparent"
                border.width: 1
                border.color: "#5a2a24"
                radius: 1

                Text {
                    id: badgeText
                    x: 4
                    y: 1
                    text: "ZR-517"
                    font.family: "JetBrains Mono"
                    font.pixelSize: 6
                    font.letterSpacing: 0.8
                    color: "#cf5a4e"
                }
            }
        }

        Item {
            objectName: "subtitleArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Text {
                objectName: "subtitle"
                width: parent.width
                y: (parent.height - height) / 2
                text: "中国网络收音机 · PLL SYNTHESIZED RECEIVER"
                font.family: "JetBrains Mono"
                font.pointSize: 6.8 * 0.75  // 6.8 px
                font.letterSpacing: 2
                color: "#565d60"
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
