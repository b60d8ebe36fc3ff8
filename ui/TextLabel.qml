import QtQuick

// Every text element of the window: assistive technology sees it as static
// text named by exactly the text it shows.
Text {
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
