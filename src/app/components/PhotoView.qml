import QtQuick
import Kelvo

// A picture for a place or city, or a gradient placeholder with a symbol.
// Callers size and clip it.
Item {
    id: photo
    property string path
    property string symbol: "mappin.circle"
    // A picture found for the place (a lead picture of its article), shown
    // when `path` names none.
    property url found
    readonly property url resolved: path.length === 0 && found.toString().length > 0
                                    ? found : Desktop.photoUrl(path)
    readonly property bool showingImage: image.status === Image.Ready

    Accessible.ignored: true

    Item {
        anchors.fill: parent
        visible: !photo.showingImage
        clip: true
        // Top-leading to bottom-trailing: a vertical gradient turned by 45°.
        Rectangle {
            readonly property real side: Math.sqrt(parent.width * parent.width + parent.height * parent.height)
            width: side
            height: side
            anchors.centerIn: parent
            rotation: -45
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.72) }
                GradientStop { position: 1; color: Qt.rgba(0.24, 0.34, 0.38, 1) }
            }
        }
        Symbol {
            anchors.centerIn: parent
            name: photo.symbol
            size: 45
            color: Qt.rgba(1, 1, 1, 0.38)
        }
    }
    Image {
        id: image
        anchors.fill: parent
        source: photo.resolved
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        // Decoded at the size shown, not the file's: a large picture costs its pixels.
        sourceSize: Qt.size(Math.ceil(photo.width * Screen.devicePixelRatio),
                            Math.ceil(photo.height * Screen.devicePixelRatio))
        visible: photo.showingImage
    }
}
