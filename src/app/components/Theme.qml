pragma Singleton
import QtQuick

// The shared colours and text sizes. Dark appearance = the window palette is
// dark. The UI face (Noto Sans CJK SC, the application font's family) draws its
// digits at one width, so numbers line up in it.
QtObject {
    readonly property SystemPalette palette: SystemPalette { colorGroup: SystemPalette.Active }
    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property color paper: palette.window
    readonly property color surface: palette.base
    readonly property color accent: dark ? Qt.rgba(0.98, 0.56, 0.62, 1.0)
                                         : Qt.rgba(0.65, 0.12, 0.22, 1.0)
    // Text and symbols on a fill of the accent (a selected segment, a prominent button).
    readonly property color textOnAccent: dark ? Qt.rgba(0, 0, 0, 1) : Qt.rgba(1, 1, 1, 1)
    // On a surface of the text's colour (a notice bar): the other appearance's accent.
    readonly property color invertedAccent: dark ? Qt.rgba(0.65, 0.12, 0.22, 1.0)
                                                 : Qt.rgba(0.98, 0.56, 0.62, 1.0)
    // Behind selected text and the highlighted row of a list the toolkit draws
    // (its file dialog, a combo box's menu), under text of the text's colour:
    // the accent mixed into the page, light enough in the light appearance and
    // dark enough in the dark one for that text to read.
    readonly property color selection: Qt.tint(paper, Qt.rgba(accent.r, accent.g, accent.b, 0.45))
    readonly property color secondaryText: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                                   palette.windowText.b, 0.62)
    readonly property color separator: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                               palette.windowText.b, 0.14)
    readonly property color text: palette.windowText

    // Every text's size in pixels. The window's font is `font`, so controls
    // without a size of their own take `fontSize.body`, whatever the desktop's font.
    readonly property QtObject fontSize: QtObject {
        readonly property int credit: 10        // the map's attribution
        readonly property int caption: 11       // sidebar headers, a card's kicker
        readonly property int footnote: 12      // a row's second line, data credits
        readonly property int body: 13
        readonly property int callout: 14       // subtitles, segments, links
        readonly property int headline: 15      // a row's title, a page's kicker
        readonly property int title3: 17        // a pane's heading, a placeholder's line
        readonly property int title2: 19        // a card's title
        readonly property int title1: 22        // a sheet's or a block's title
        readonly property int pageTitle: 24     // a work's title
        readonly property int figure: 29        // the month's temperatures
        readonly property int largeTitle: 32    // a page heading's title
        readonly property int display: 55       // the city's name on its picture
    }
    readonly property font font: Qt.font({ family: Qt.application.font.family, pixelSize: fontSize.body })
}
