pragma Singleton
import QtQuick

// Font families and the colours that several regions share.
QtObject {
    readonly property string mono: "JetBrains Mono"
    readonly property string serif: "Instrument Serif"
    readonly property string ui: "Segoe UI"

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
}
