pragma ComponentBehavior: Bound
import QtQuick
import Korvane

// The left panel: the view tabs, the wrapping genre and area chips under
// their section heads, and at the bottom the add-link button with the band
// lines. Rows come from the three sidebar models; their clicks and the
// button's are reported as signals.
Rectangle {
    id: root

    property SidebarModel viewTabs: null
    property SidebarModel genreChips: null
    property SidebarModel areaChips: null

    signal selectView(int index)
    signal selectGenre(int index)
    signal selectArea(int index)
    signal addLinkClicked()

    implicitWidth: 248
    implicitHeight: 766
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#1b1e21" }
        GradientStop { position: 0.6; color: "#16191b" }
        GradientStop { position: 1.0; color: Theme.bodyBottom }
    }

    // The sections, top to bottom: head, 7 px gap, rows, 16 px gap. Each
    // element is placed below the previous one, so an empty row area keeps
    // both of its gaps.
    Item {
        objectName: "leftColumn"
        x: 12
        y: 13
        width: root.width - 24

        SectionHead {
            id: browseHead
            objectName: "browseHead"
            width: parent.width
            title: "浏览"
            caption: "BROWSE"
        }
        Column {
            id: tabList
            y: browseHead.y + browseHead.height + 7
            objectName: "viewTabList"
            width: parent.width
            spacing: 3

            Repeater {
                model: root.viewTabs
                delegate: ViewTab {
                    required property var model
                    required index
                    objectName: "viewTab" + index
                    item: ({ countText: model.countText, label: model.label, count: model.count,
                             selected: model.selected })
                    onSelectView: (position) => root.selectView(position)
                }
            }
        }
        SectionHead {
            id: bandHead
            objectName: "bandHead"
            y: tabList.y + tabList.height + 16
            width: parent.width
            title: "分类"
            caption: "BAND"
        }
        Flow {
            id: genreArea
            objectName: "genreChipArea"
            y: bandHead.y + bandHead.height + 7
            width: parent.width
            spacing: 5

            Repeater {
                model: root.genreChips
                delegate: GenreChip {
                    required property var model
                    required index
                    objectName: "genreChip" + index
                    item: ({ countText: model.countText, label: model.label, count: model.count,
                             selected: model.selected })
                    onSelectGenre: (position) => root.selectGenre(position)
                }
            }
        }
        SectionHead {
            id: areaHead
            objectName: "areaHead"
            y: genreArea.y + genreArea.height + 16
            width: parent.width
            title: "地方"
            caption: "AREA"
        }
        Flow {
            objectName: "areaChipArea"
            y: areaHead.y + areaHead.height + 7
            width: parent.width
            spacing: 5

            Repeater {
                model: root.areaChips
                delegate: AreaChip {
                    required property var model
                    required index
                    objectName: "areaChip" + index
                    item: ({ countText: model.countText, label: model.label, count: model.count,
                             selected: model.selected })
                    onSelectArea: (position) => root.selectArea(position)
                }
            }
        }
    }

    Item {
        id: bottomBlock
        objectName: "bottomBlock"
        x: 12
        y: root.height - 10 - height
        width: root.width - 24
        height: 82

        Rectangle {
            id: addLinkButton
            objectName: "addLinkButton"
            x: 0
            y: (bottomBlock.height - height) / 2
            width: parent.width
            height: 31
            radius: 3
            border.width: 1
            border.color: Theme.secondaryBorder
            gradient: addLinkArea.containsMouse ? hoverFace : plainFace

            Gradient {
                id: hoverFace
                GradientStop { position: 0.0; color: "#2a2f33" }
                GradientStop { position: 1.0; color: "#1e2225" }
            }
            Gradient {
                id: plainFace
                GradientStop { position: 0.0; color: Theme.faceLight }
                GradientStop { position: 1.0; color: Theme.faceDark }
            }

            TextLabel {
                anchors.fill: parent
                text: "+ 添加直链电台"
                font.pointSize: 10.5 * 0.75  // 10.5 px
                color: Theme.secondaryText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }

            MouseArea {
                id: addLinkArea
                objectName: "addLinkArea"
                anchors.fill: parent
                cursorShape: Qt.ArrowCursor
                hoverEnabled: true
                onClicked: root.addLinkClicked()
            }
        }

        Rectangle {
            objectName: "bandDivider"
            x: 0
            y: 43
            width: parent.width
            height: 1
            color: Theme.divider
        }

        TextLabel {
            objectName: "bandLine1"
            x: 0
            y: 52
            width: parent.width
            height: 10
            text: "FM 87.5–108 MHz"
            font.family: Theme.mono
            font.pointSize: 6.2 * 0.75  // 6.2 px
            font.letterSpacing: 0.8
            color: Theme.placeholderGrey
            verticalAlignment: Text.AlignVCenter
        }

        TextLabel {
            objectName: "bandLine2"
            x: 0
            y: 62
            width: parent.width
            height: 10
            text: "MW 522–1620 kHz"
            font.family: Theme.mono
            font.pointSize: 6.2 * 0.75  // 6.2 px
            font.letterSpacing: 0.8
            color: Theme.placeholderGrey
            verticalAlignment: Text.AlignVCenter
        }

        TextLabel {
            objectName: "bandLine3"
            x: 0
            y: 72
            width: parent.width
            height: 10
            text: "PLL · 09 收藏快捷搜"
            font.family: Theme.mono
            font.pointSize: 6.2 * 0.75  // 6.2 px
            font.letterSpacing: 0.8
            color: Theme.placeholderGrey
            verticalAlignment: Text.AlignVCenter
        }
    }
}
