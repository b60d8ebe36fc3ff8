import QtQuick

// An area chip: the region name, two spaces and its station count, 8 px
// padding on the left and 12 on the right. A click asks for the area at
// `index`.
Chip {
    id: root

    // The model row (label, countText, count, selected) and its position.
    property var item: ({})
    property int index: -1

    signal selectArea(int index)

    text: (root.item?.label ?? "") + "  " + (root.item?.countText ?? "")
    selected: root.item?.selected === true
    extraWidth: 20
    onClicked: root.selectArea(root.index)
}
