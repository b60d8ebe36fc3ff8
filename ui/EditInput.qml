import QtQuick

// A single-line text input of the window. `edited` reports every change of
// its text that counts as an edit: typing, pasting, a value set through the
// accessibility interface. `show` changes the text without counting it as
// one. It shows the I-beam cursor and takes the focus on click.
TextInput {
    id: root

    signal edited(string text)

    // Set while `show` writes the text.
    property bool showing: false

    selectByMouse: true
    readOnly: false
    Accessible.role: Accessible.EditableText
    Accessible.editable: true
    Accessible.readOnly: false

    HoverHandler {
        cursorShape: Qt.IBeamCursor
    }

    onTextChanged: {
        if (!showing)
            root.edited(text)
    }

    function show(value) {
        if (text === value)
            return
        showing = true
        text = value
        showing = false
    }

    // The set-value action of assistive technology: the text is replaced and
    // the edit handler runs, also when the text was this already.
    function inputSetText(value) {
        if (text === value)
            root.edited(text)
        else
            text = value
    }
}
