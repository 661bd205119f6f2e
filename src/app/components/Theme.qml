pragma Singleton
import QtQuick

// The shared colours. Dark appearance = the window palette is dark. The UI face
// (Noto Sans CJK SC) draws its digits at one width, so numbers line up in it.
QtObject {
    readonly property SystemPalette palette: SystemPalette { colorGroup: SystemPalette.Active }
    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property color paper: palette.window
    readonly property color surface: palette.base
    readonly property color accent: dark ? Qt.rgba(0.98, 0.56, 0.62, 1.0)
                                         : Qt.rgba(0.65, 0.12, 0.22, 1.0)
    // On a surface of the text's colour (a notice bar): the other appearance's accent.
    readonly property color invertedAccent: dark ? Qt.rgba(0.65, 0.12, 0.22, 1.0)
                                                 : Qt.rgba(0.98, 0.56, 0.62, 1.0)
    readonly property color secondaryText: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                                   palette.windowText.b, 0.62)
    readonly property color separator: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                               palette.windowText.b, 0.14)
    readonly property color text: palette.windowText
}
