import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The sheet of one place: picture, subtitle, description and its links.
SheetLayout {
    id: sheet
    property kelvoSpot spot
    // {thumbnail, title, article, file} when a picture was found for the spot.
    property var picture
    readonly property bool hasFound: !!picture && spot.image.length === 0

    title: spot.name

    Item {
        objectName: "spotPicture"
        visible: sheet.spot.image.length > 0 || sheet.hasFound
        Layout.fillWidth: true
        implicitHeight: 200
        PhotoView {
            anchors.fill: parent
            path: sheet.spot.image
            found: sheet.hasFound ? sheet.picture.thumbnail : ""
            symbol: "mappin.circle"
        }
        CornerMask {
            anchors.fill: parent
            radius: 15
            color: Theme.paper
        }
    }
    // The picture's own page carries its author and licence; the article has its own link.
    Flow {
        visible: sheet.hasFound
        Layout.fillWidth: true
        spacing: 12
        LinkButton {
            objectName: "pictureCredit"
            text: sheet.hasFound ? "图片 · 维基百科「" + sheet.picture.title + "」" : ""
            url: !sheet.hasFound ? "" : sheet.picture.file.toString().length > 0 ? sheet.picture.file
                                                                               : sheet.picture.article
            pixelSize: Theme.fontSize.caption
        }
        LinkButton {
            objectName: "pictureArticle"
            visible: sheet.hasFound && sheet.picture.file.toString().length > 0
            text: "维基百科条目"
            url: sheet.hasFound ? sheet.picture.article : ""
            pixelSize: Theme.fontSize.caption
        }
    }
    Label {
        text: sheet.spot.subtitle
        color: Theme.accent
        font.pixelSize: Theme.fontSize.footnote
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
