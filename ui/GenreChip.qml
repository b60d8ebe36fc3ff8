import QtQuick

// A genre chip: its label alone, 8 px padding each side. A click asks for
// the genre at `index`.
Chip {
    id: root

    // The model row (label, countText, count, selected) and its position.
    property var item: ({})
    property int index: -1

    signal selectGenre(int index)

    text: root.item?.label ?? ""
    selected: root.item?.selected === true
    extraWidth: 16
    onClicked: root.selectGenre(root.index)
}
