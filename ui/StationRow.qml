import QtQuick

// One station of the list, Theme.stationRowHeight high and as wide as the list: number, current
// dot, name over province and tags, format badge and favourite star. A click
// on the row asks to select the station at `index`; a click on the star only
// asks to toggle its favourite mark.
Item {
    id: root

    // The model row (province, number, badge, name, tagText, favourite, hls)
    // and its position.
    property var item: ({})
    property int index: -1
    // The window's current station position; -1 for none.
    property int currentIndex: -1

    readonly property bool current: index === currentIndex
    readonly property bool hls: root.item?.hls === true
    readonly property bool favourite: root.item?.favourite === true

    signal selectStation(int index)
    signal toggleFavourite(int index)

    implicitHeight: Theme.stationRowHeight
    height: implicitHeight

    // The current row's warm background; other rows show the panel through.
    Rectangle {
        objectName: "rowBackground"
        anchors.fill: parent
        visible: root.current
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#33201e" }
            GradientStop { position: 0.55; color: Theme.faceDark }
        }
    }

    MouseArea {
        objectName: "rowClickArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.selectStation(root.index)
    }

    TextLabel {
        objectName: "rowNumber"
        x: 0
        y: 0
        width: 27
        height: root.height
        text: root.item?.number ?? ""
        font.family: Theme.mono
        font.pixelSize: 8
        color: root.current ? "#c6d1c2" : "#5c6366"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    Rectangle {
        objectName: "rowDot"
        x: 43
        y: (root.height - height) / 2
        width: 4
        height: 4
        radius: 2
        color: root.current ? Theme.accent : "#3a3f42"
    }

    // Name over detail line; the height left in the row-high column is shared
    // equally between the two lines.
    Item {
        id: nameColumn
        objectName: "nameColumn"
        x: 58
        y: 8
        width: Math.max(0, root.width - 190)
        height: root.height

        readonly property real spare: (height - 1 - nameText.implicitHeight - detailLine.implicitHeight) / 2

        TextLabel {
            id: nameText
            objectName: "rowName"
            x: 0
            y: 0
            width: nameColumn.width
            text: root.item?.name ?? ""
            font.pixelSize: 13
            color: root.current ? "#f4f5ef" : "#e2e5df"
            elide: Text.ElideRight
        }

        Item {
            id: detailLine
            objectName: "detailLine"
            x: 0
            y: nameText.implicitHeight + nameColumn.spare + 1
            width: nameColumn.width
            implicitHeight: Math.max(provinceText.implicitHeight, separatorText.implicitHeight, tagsText.implicitHeight)
            height: implicitHeight

            TextLabel {
                id: provinceText
                objectName: "rowProvince"
                x: 0
                text: root.item?.province ?? ""
                font.pixelSize: 10
                color: "#a08d88"
            }
            TextLabel {
                id: separatorText
                objectName: "rowSeparator"
                x: provinceText.implicitWidth + 5
                text: "·"
                font.pixelSize: 10
                color: "#7d8487"
            }
            TextLabel {
                id: tagsText
                objectName: "rowTags"
                x: separatorText.x + separatorText.implicitWidth + 5
                width: Math.max(0, Math.min(implicitWidth, detailLine.width - x))
                text: root.item?.tagText ?? ""
                font.pixelSize: 10
                color: "#7d8487"
                elide: Text.ElideRight
            }
        }
    }

    Rectangle {
        objectName: "badgeBox"
        x: root.width - 96
        y: (root.height - height) / 2
        width: badgeText.implicitWidth + 10
        height: 18
        radius: 2
        color: "#121416"
        border.width: 1
        border.color: root.hls ? Theme.warmBorder : "#23282a"

        TextLabel {
            id: badgeText
            objectName: "badgeText"
            x: 5
            y: 0
            width: implicitWidth
            height: 18
            text: root.item?.badge ?? ""
            font.family: Theme.mono
            font.pointSize: 7.5 * 0.75  // 7.5 px
            color: root.hls ? "#d3a08f" : "#7d8487"
            verticalAlignment: Text.AlignVCenter
        }
    }

    Item {
        objectName: "starBox"
        x: root.width - 32
        y: (root.height - height) / 2
        width: 22
        height: 22

        TextLabel {
            objectName: "starGlyph"
            anchors.fill: parent
            text: root.favourite ? "★" : "☆"
            font.pixelSize: 12
            color: root.favourite ? Theme.captionRed : Theme.mutedText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        MouseArea {
            objectName: "starClickArea"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.toggleFavourite(root.index)
        }
    }

    Rectangle {
        objectName: "bottomRule"
        x: 0
        y: root.height - height
        width: root.width
        height: 1
        color: root.current ? "#3a2624" : "#1f2326"
    }
}
