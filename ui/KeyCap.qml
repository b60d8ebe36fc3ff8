import QtQuick

// The cap of a panel key: a dark rounded face with a centred label that
// turns warm red while lit. The whole cap is clickable.
Rectangle {
    id: root

    property bool lit: false
    property string text: ""
    property string fontFamily: Theme.mono

    signal clicked()

    implicitWidth: label.implicitWidth
    implicitHeight: 24
    width: 62
    height: 24
    radius: 3
    border.width: 1
    border.color: "#080a0b"
    gradient: lit ? litFace : restFace

    property Gradient restFace: Gradient {
        GradientStop { position: 0.0; color: "#2b3034" }
        GradientStop { position: 0.54; color: "#202428" }
        GradientStop { position: 1.0; color: Theme.faceDarker }
    }
    property Gradient litFace: Gradient {
        GradientStop { position: 0.0; color: "#3a2220" }
        GradientStop { position: 1.0; color: "#2a1a19" }
    }

    TextLabel {
        id: label
        objectName: "capLabel"
        x: 0
        y: 0
        width: root.width
        height: 24
        text: root.text
        font.family: root.fontFamily
        font.pointSize: 10.5 * 0.75  // 10.5 px
        color: root.lit ? "#ffb3aa" : "#c6cbcc"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        objectName: "capArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
