import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The city's picture with its name, region, description and the button that
// leads to its places.
Item {
    id: hero
    property kelvoCity city
    property string picture
    property url photo
    property string buttonText
    signal showSights()

    implicitHeight: 300

    PhotoView {
        anchors.fill: parent
        path: hero.picture
        found: hero.photo
        symbol: "map"
    }
    // Bottom-leading black at 0.76 to top-trailing black at 0.06.
    Item {
        anchors.fill: parent
        clip: true
        Rectangle {
            readonly property real side: Math.sqrt(parent.width * parent.width + parent.height * parent.height)
            width: side
            height: side
            anchors.centerIn: parent
            rotation: 45
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.06) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.76) }
            }
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 26
        spacing: 10

        Label {
            text: hero.city.region
            color: "white"
            font.pixelSize: Theme.fontSize.body
            font.weight: Font.Medium
            Layout.fillWidth: true
            elide: Text.ElideRight
        }
        Label {
            objectName: "heroName"
            text: hero.city.name
            color: "white"
            font.pixelSize: Theme.fontSize.display
            font.bold: true
            Layout.fillWidth: true
            // One line; shrinks to 0.65 of its size before it is cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.ceil(Theme.fontSize.display * 0.65)
            maximumLineCount: 1
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
        Label {
            text: hero.city.description
            visible: text.length > 0
            color: "white"
            font.pixelSize: Theme.fontSize.callout
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.maximumWidth: 480
        }
        AbstractButton {
            id: sightsButton
            objectName: "heroButton"
            text: hero.buttonText
            padding: 0
            leftPadding: 12
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            Accessible.name: text
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: height / 2
                color: sightsButton.down ? "#e6e6e6" : "white"
            }
            contentItem: RowLayout {
                spacing: 6
                Symbol { name: "binoculars"; color: "black"; size: 15 }
                Label {
                    text: sightsButton.text
                    color: "black"
                    font.pixelSize: Theme.fontSize.body
                    font.weight: Font.DemiBold
                }
            }
            onClicked: hero.showSights()
        }
    }

    CornerMask {
        anchors.fill: parent
        radius: 22
        color: Theme.paper
    }
}
