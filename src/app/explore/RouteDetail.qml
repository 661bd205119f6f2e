import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// One curated walk: heading, duration and distance, numbered stops with map
// links, the practical note and the route's sources.
ScrollView {
    id: page
    required property kelvoRoute route

    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    background: Rectangle { color: Theme.paper }

    Item {
        width: page.availableWidth
        implicitHeight: column.implicitHeight + 50

        ColumnLayout {
            id: column
            y: 25
            width: Math.max(0, Math.min(parent.width - 50, 730))
            x: (parent.width - width) / 2
            spacing: 16

            PageHeading {
                kicker: page.route.area
                title: page.route.title
                subtitle: page.route.description
                Layout.fillWidth: true
            }
            RowLayout {
                objectName: "routeFacts"
                spacing: 13
                visible: page.route.duration.length > 0 || page.route.distance.length > 0
                RowLayout {
                    spacing: 5
                    visible: page.route.duration.length > 0
                    Symbol { name: "clock"; color: Theme.secondaryText }
                    Label {
                        text: page.route.duration
                        color: Theme.secondaryText
                        font.pixelSize: Theme.fontSize.body
                        font.weight: Font.Medium
                    }
                }
                RowLayout {
                    spacing: 5
                    visible: page.route.distance.length > 0
                    Symbol { name: "figure.walk"; color: Theme.secondaryText }
                    Label {
                        text: page.route.distance
                        color: Theme.secondaryText
                        font.pixelSize: Theme.fontSize.body
                        font.weight: Font.Medium
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.separator
            }
            Repeater {
                model: DetailLinks.routeStops(page.route)
                // Plain positioners: wrapped text in nested layouts keeps stale heights.
                delegate: Item {
                    id: stopRow
                    required property var modelData
                    Layout.fillWidth: true
                    implicitHeight: Math.max(number.height, details.implicitHeight)

                    Rectangle {
                        id: number
                        width: 27
                        height: 27
                        radius: 13.5
                        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
                        Accessible.ignored: true
                        Label {
                            anchors.centerIn: parent
                            text: stopRow.modelData.number
                            color: Theme.accent
                            font.pixelSize: Theme.fontSize.body
                            font.bold: true
                        }
                    }
                    Column {
                        id: details
                        x: number.width + 12
                        width: stopRow.width - x
                        spacing: 4
                        Label {
                            width: parent.width
                            text: stopRow.modelData.name
                            font.pixelSize: Theme.fontSize.headline
                            font.bold: true
                            wrapMode: Text.Wrap
                        }
                        Label {
                            width: parent.width
                            visible: text.length > 0
                            text: stopRow.modelData.subtitle
                            font.pixelSize: Theme.fontSize.body
                            font.weight: Font.Medium
                            wrapMode: Text.Wrap
                        }
                        Label {
                            width: parent.width
                            text: stopRow.modelData.description
                            color: Theme.secondaryText
                            font.pixelSize: Theme.fontSize.body
                            wrapMode: Text.Wrap
                        }
                        LinkButton {
                            objectName: "stopLink"
                            visible: stopRow.modelData.linkLabel.length > 0
                            text: stopRow.modelData.linkLabel
                            url: stopRow.modelData.linkUrl
                        }
                    }
                }
            }
            Label {
                objectName: "routeNote"
                visible: page.route.note.length > 0
                text: page.route.note
                color: Theme.secondaryText
                font.pixelSize: Theme.fontSize.body
                wrapMode: Text.Wrap
                padding: 12
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                background: Rectangle {
                    radius: 10
                    color: Theme.surface
                }
            }
            Flow {
                objectName: "routeLinks"
                spacing: 13
                Layout.fillWidth: true
                Repeater {
                    model: DetailLinks.routeLinks(page.route)
                    delegate: LinkButton {
                        required property var modelData
                        text: modelData.label
                        url: modelData.url
                    }
                }
            }
        }
    }
}
