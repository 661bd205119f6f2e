import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// A link that opens in the browser or the map application.
AbstractButton {
    id: link
    property url url
    property string symbol
    property int pixelSize: Theme.fontSize.body
    property color color: Theme.accent

    padding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    // Without a URL it is a button drawn as a link; the owner handles clicked().
    Accessible.role: url.toString().length > 0 ? Accessible.Link : Accessible.Button
    Accessible.name: text
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    contentItem: RowLayout {
        spacing: 5
        Symbol {
            visible: link.symbol.length > 0
            name: link.symbol
            color: link.color
            size: link.pixelSize + 2
        }
        Label {
            text: link.text
            color: link.color
            font.pixelSize: link.pixelSize
            font.underline: link.hovered
        }
    }
    onClicked: if (url.toString().length > 0) Desktop.openUrl(url)
}
