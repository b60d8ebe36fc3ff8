pragma ComponentBehavior: Bound
import QtQuick
import Korvane

// The station list panel: a header line (title, caption, summary, band note),
// a divider and the virtualised list of station rows. Only the rows in view
// exist; the scroll offset survives a rebuild of the model and goes back to
// the top when the list becomes empty.
Rectangle {
    id: root

    property string title
    property string caption: "MEMORY"
    property string summary
    property StationModel stations: null
    property int currentIndex: -1

    signal selectStation(int index)
    signal toggleFavourite(int index)

    implicitWidth: 1100
    implicitHeight: 373
    radius: 8
    border.width: 1
    border.color: Theme.panelBorder
    gradient: Gradient {
        GradientStop { position: 0.0; color: Theme.faceDark }
        GradientStop { position: 1.0; color: Theme.panelBottom }
    }

    Item {
        id: headerRow
        objectName: "listHeader"
        x: 12
        y: 9
        width: root.width - 24
        height: textHeight + 7

        readonly property real textHeight: Math.max(titleText.implicitHeight, captionText.implicitHeight,
                                                    summaryText.implicitHeight, bandNote.implicitHeight)

        TextLabel {
            id: titleText
            objectName: "listTitle"
            x: 4
            y: 0
            width: implicitWidth
            height: headerRow.textHeight
            text: root.title
            font.pointSize: 10.5 * 0.75  // 10.5 px
            font.weight: Font.DemiBold
            font.letterSpacing: 1.6
            color: "#dde0db"
            verticalAlignment: Text.AlignTop
        }
        TextLabel {
            id: captionText
            objectName: "listCaption"
            x: titleText.x + titleText.width + 10
            y: 0
            width: implicitWidth
            height: headerRow.textHeight
            text: root.caption
            font.family: Theme.mono
            font.pointSize: 6.8 * 0.75  // 6.8 px
            font.letterSpacing: 1
            color: Theme.captionRed
            verticalAlignment: Text.AlignBottom
        }
        TextLabel {
            id: summaryText
            objectName: "listSummary"
            x: captionText.x + captionText.width + 10
            y: 0
            width: implicitWidth
            height: headerRow.textHeight
            text: root.summary
            font.pointSize: 9.5 * 0.75  // 9.5 px
            color: "#7b8285"
            verticalAlignment: Text.AlignBottom
        }
        TextLabel {
            id: bandNote
            objectName: "bandNote"
            x: summaryText.x + summaryText.width + 10
            y: 0
            width: Math.max(0, headerRow.width - 4 - x)
            height: headerRow.textHeight
            text: "PLL · 100 CH"
            font.family: Theme.mono
            font.pointSize: 6.4 * 0.75  // 6.4 px
            font.letterSpacing: 1
            color: Theme.captionGrey
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignBottom
        }
    }

    Rectangle {
        id: divider
        objectName: "listDivider"
        x: 12
        y: headerRow.y + headerRow.height
        width: root.width - 24
        height: 1
        color: "#24282b"
    }

    ListView {
        id: list
        objectName: "stationList"
        x: 12
        y: divider.y + 1
        width: Math.max(root.width - 24, 50)
        height: Math.max(root.height - y, 50)
        clip: true
        model: root.stations
        // Rows exist only while they overlap the visible part.
        cacheBuffer: 0
        reuseItems: false
        currentIndex: -1
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        Accessible.role: Accessible.List
        Accessible.name: root.title

        // A rebuild changes the rows in place, so the offset stays where it
        // was; a shorter list keeps as much of it as it can and an empty one
        // goes back to the top.
        function bottomY() {
            return Math.max(0, contentHeight - height)
        }
        function keepOffsetInRange() {
            contentY = count === 0 ? 0 : Math.min(contentY, bottomY())
        }
        onCountChanged: keepOffsetInRange()
        onContentHeightChanged: keepOffsetInRange()

        // A wheel notch moves the list at once, by the system's wheel-scroll
        // lines of one row each; a touchpad moves it by the pixels it
        // reports. The frame that follows shows the whole step, where a
        // flick would wait for the next animation tick first.
        WheelHandler {
            objectName: "listWheel"
            onWheel: (event) => {
                const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y
                    : event.angleDelta.y / 120 * Qt.styleHints.wheelScrollLines * Theme.stationRowHeight
                list.contentY = Math.max(0, Math.min(list.bottomY(), list.contentY - step))
            }
        }

        delegate: StationRow {
            required property var model
            required index
            width: ListView.view.width
            item: ({ province: model.province, number: model.number, badge: model.badge, name: model.name,
                     tagText: model.tagText, favourite: model.favourite, hls: model.hls })
            currentIndex: root.currentIndex
            onSelectStation: (position) => root.selectStation(position)
            onToggleFavourite: (position) => root.toggleFavourite(position)
        }
    }

    // Over the list's right and bottom edges, as a view's own scroll bars
    // lie. An arrow press moves the list by one row.
    ArrowScrollBar {
        objectName: "verticalScrollBar"
        flickable: list
        x: list.x + list.width - width
        y: list.y
        width: implicitWidth
        height: list.height
        stepSize: list.contentHeight > 0 ? Theme.stationRowHeight / list.contentHeight : 0
    }
    ArrowScrollBar {
        objectName: "horizontalScrollBar"
        flickable: list
        orientation: Qt.Horizontal
        x: list.x
        y: list.y + list.height - height
        width: list.width
        height: implicitHeight
    }
}
