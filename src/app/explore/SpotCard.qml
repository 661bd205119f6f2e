import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// One place in the explore grid: picture, subtitle, name and a short description.
Rectangle {
    id: card
    property kelvoSpot spot
    // {thumbnail, title, article} when a picture was found for the spot.
    property var picture

    implicitHeight: column.implicitHeight + 22
    radius: 16
    color: Theme.surface
    border.width: 1
    border.color: Qt.rgba(Theme.separator.r, Theme.separator.g, Theme.separator.b, Theme.separator.a * 0.5)

    ColumnLayout {
        id: column
        x: 11
        y: 11
        width: card.width - 22
        spacing: 9

        Item {
            Layout.fillWidth: true
            implicitHeight: 136
            PhotoView {
                anchors.fill: parent
                path: card.spot.image
                found: card.picture ? card.picture.thumbnail : ""
                symbol: "mappin.circle"
            }
            CornerMask {
                anchors.fill: parent
                radius: 12
                color: Theme.surface
            }
        }
        Label {
            text: card.spot.subtitle
            color: Theme.accent
            font.pixelSize: Theme.fontSize.caption
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
        Label {
            text: card.spot.name
            font.pixelSize: Theme.fontSize.headline
            font.bold: true
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        // Always two lines tall, so cards in a row line up.
        Item {
            Layout.fillWidth: true
            implicitHeight: twoLines.implicitHeight
            Text {
                id: twoLines
                visible: false
                text: "\n"
                font: description.font
            }
            Label {
                id: description
                width: parent.width
                text: card.spot.description
                color: Theme.secondaryText
                font.pixelSize: Theme.fontSize.body
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
