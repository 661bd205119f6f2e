import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The sheet of one place: picture, subtitle, description and its links.
SheetLayout {
    id: sheet
    property kelvoSpot spot

    title: spot.name

    Item {
        objectName: "spotPicture"
        visible: sheet.spot.image.length > 0
        Layout.fillWidth: true
        implicitHeight: 200
        PhotoView {
            anchors.fill: parent
            path: sheet.spot.image
            symbol: "mappin.circle"
        }
        CornerMask {
            anchors.fill: parent
            radius: 15
            color: Theme.paper
        }
    }
    Label {
        text: sheet.spot.subtitle
        color: Theme.accent
        font.pixelSize: 12
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        text: sheet.spot.description
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Flow {
        objectName: "spotLinks"
        spacing: 14
        Layout.fillWidth: true
        Repeater {
            model: DetailLinks.spotLinks(sheet.spot)
            delegate: LinkButton {
                required property var modelData
                text: modelData.label
                url: modelData.url
                symbol: modelData.symbol
            }
        }
    }
}
