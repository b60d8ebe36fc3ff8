pragma Singleton
import QtQuick

// Font families, the colours that several regions share, and the height of
// a station row (the list's scroll step).
QtObject {
    readonly property string mono: "JetBrains Mono"
    readonly property string serif: "Instrument Serif"
    readonly property string ui: "Segoe UI"

    readonly property int stationRowHeight: 48

    readonly property color captionRed: "#ff6a5d"
    readonly property color badgeRed: "#cf5a4e"
    readonly property color captionGrey: "#5f6669"
    readonly property color subtitleGrey: "#565d60"
    readonly property color placeholderGrey: "#5b6265"
    readonly property color dimGlyph: "#8d9497"
    readonly property color glyphHover: "#f1f2ec"
    readonly property color inputText: "#e6e9e6"
    readonly property color secondaryText: "#b9bfbe"
    readonly property color secondaryBorder: "#0d0f10"
    readonly property color dialogTitle: "#d9ddda"
    readonly property color dialogCaption: "#8a3a33"
    readonly property color brandText: "#f5f5ef"
    readonly property color frameBorder: "#070809"
    readonly property color panelBorder: "#090b0c"
    readonly property color lcdFrame: "#0a0c0d"
    readonly property color accent: "#e0483c"
    // #040506 at alpha 0x9e; QML writes the alpha first.
    readonly property color scrim: "#9e040506"

    // the window around the body
    readonly property color windowBackground: "#0a0b0c"
    // top of the body and of the radio body
    readonly property color bodyTop: "#1c1f22"
    // bottom of the left panel and of the radio body
    readonly property color bodyBottom: "#14171a"
    // top of the dialog panels
    readonly property color dialogTop: "#1f2327"
    // bottom of the dialog panels and of the list panel
    readonly property color panelBottom: "#15181b"
    // top of the raised faces: buttons, chips, the switch track
    readonly property color faceLight: "#23272a"
    // bottom of the raised faces; the header and list panel middle
    readonly property color faceDark: "#1a1d20"
    // bottom of the key caps, the switch track and the view tabs
    readonly property color faceDarker: "#191c1f"
    // top of the grille frame, bottom of the window buttons
    readonly property color darkEdge: "#15181a"
    // the status bar, the grille frame bottom, the view tab border
    readonly property color darkFill: "#101214"
    // the focused search box; the title bar top
    readonly property color focusFill: "#101315"
    // the text fields
    readonly property color fieldFill: "#0d0f11"
    // the border of a focused text field
    readonly property color fieldFocusBorder: "#414a43"
    // the key hint and the dialog hint
    readonly property color hintText: "#6b7275"
    // counts, the status bar texts, the empty star
    readonly property color mutedText: "#6f7679"
    // a view tab label and a settings title at rest
    readonly property color plainLabel: "#c2c7c7"
    // the selected chip top and the HLS badge border
    readonly property color warmBorder: "#4a2622"
    // the online lamps
    readonly property color onlineLamp: "#9dc59a"
    // the LCD ink
    readonly property color lcdInk: "#2b362e"
    // faint dividers: white at alpha 0x0b
    readonly property color divider: "#0bffffff"
    // the hovered close glyph, the power strip highlight
    readonly property color white: "#ffffff"
}
