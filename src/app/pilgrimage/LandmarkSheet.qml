import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The sheet of one landmark: the walking-plan action on top, then the scene
// still with its credit, the landmark's facts and its map links.
SheetLayout {
    id: sheet
    required property AnitabiWorkModel model
    property WorkPhotosModel photos
    signal compareRequested()
    readonly property landmarkDetail point: model.point

    title: point.name

    RowLayout {
        objectName: "routeActions"
        visible: sheet.point.canAdd
        spacing: 10
        ProminentButton {
            objectName: "addToPlan"
            visible: !sheet.point.added
            text: "加入我的路线"
            icon.source: "image://symbol/plus?" + palette.highlightedText
            onClicked: sheet.model.addShownPoint()
        }
        RowLayout {
            visible: sheet.point.added
            spacing: 6
            Symbol { name: "checkmark.circle.fill"; color: Theme.accent; size: 16 }
            Label { objectName: "addedLabel"; text: "已加入路线" }
        }
        Button {
            objectName: "showPlan"
            visible: sheet.point.added
            text: "查看路线"
            onClicked: sheet.model.showItinerary()
        }
    }

    // With the user's own photo of the place, the still and the photo side by side.
    GridLayout {
        id: stillAndPhoto
        readonly property bool withPhoto: sheet.photos !== null && sheet.photos.photoPath.length > 0
        Layout.fillWidth: true
        columns: withPhoto ? 2 : 1
        columnSpacing: 14
        rowSpacing: 6

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1 // the two columns share the width equally
            Layout.alignment: Qt.AlignTop
            spacing: 6
            Label {
                visible: stillAndPhoto.withPhoto && sheet.point.hasStill
                text: "动画剧照"
                font.weight: Font.DemiBold
            }
            Item {
                id: still
                objectName: "sceneStill"
                readonly property bool ready: stillImage.status === Image.Ready
                readonly property real aspect: Math.max(1, stillImage.implicitWidth) / Math.max(1, stillImage.implicitHeight)
                visible: sheet.point.hasStill
                Layout.fillWidth: true
                // The width, unless that makes it taller than 225.
                implicitHeight: ready ? Math.min(225, width / aspect)
                              : stillImage.status === Image.Error ? stillFailed.implicitHeight : 150
                Image {
                    id: stillImage
                    width: still.ready ? Math.min(still.width, 225 * still.aspect) : still.width
                    height: still.ready ? width / still.aspect : still.height
                    source: sheet.point.still
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    visible: still.ready
                    Accessible.name: "动画取景剧照"
                    Accessible.role: Accessible.Graphic
                }
                CornerMask {
                    visible: still.ready
                    anchors.fill: stillImage
                    radius: 12
                    color: Theme.paper
                }
                RowLayout {
                    visible: stillImage.status === Image.Loading
                    anchors.centerIn: parent
                    spacing: 8
                    BusyIndicator { implicitWidth: 20; implicitHeight: 20; padding: 0; running: parent.visible }
                    Label { text: "正在载入剧照…"; color: Theme.secondaryText }
                }
                Label {
                    id: stillFailed
                    objectName: "stillFailed"
                    visible: stillImage.status === Image.Error
                    text: "当前无法载入剧照。"
                    color: Theme.secondaryText
                }
            }
            LinkButton {
                objectName: "stillCredit"
                visible: sheet.point.creditLinked
                text: sheet.point.credit
                url: sheet.point.creditUrl
                pixelSize: Theme.fontSize.footnote
            }
            Label {
                objectName: "plainCredit"
                visible: sheet.point.credit.length > 0 && !sheet.point.creditLinked
                text: sheet.point.credit
                font.pixelSize: Theme.fontSize.footnote
            }
        }
        LandmarkPhoto {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            photos: sheet.photos
            visible: stillAndPhoto.withPhoto
            onCompareRequested: sheet.compareRequested()
        }
    }
    Label {
        visible: text.length > 0
        text: sheet.point.originalName
        color: Theme.secondaryText
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
    RowLayout {
        visible: sheet.point.sceneLabel.length > 0
        spacing: 6
        Symbol { name: "film"; color: Theme.secondaryText; size: 14 }
        Label { text: sheet.point.sceneLabel }
    }
    TextEdit {
        objectName: "pointCoordinate"
        visible: sheet.point.coordinate.length > 0
        text: sheet.point.coordinate
        readOnly: true
        selectByMouse: true
        font.pixelSize: Theme.fontSize.callout
        color: Theme.text
        selectionColor: Theme.accent
    }
    LinkButton {
        objectName: "pointPlaceLink"
        visible: sheet.point.placeUrl.toString().length > 0
        text: "在 Apple 地图中查看"
        symbol: "map"
        url: sheet.point.placeUrl
    }
    LinkButton {
        objectName: "pointDestinationLink"
        visible: sheet.point.destinationUrl.toString().length > 0
        text: "规划前往路线"
        symbol: "point.topleft.down.to.point.bottomright.curvepath"
        url: sheet.point.destinationUrl
    }
    LinkButton {
        objectName: "pointAnitabiLink"
        text: "在 Anitabi 查看取景点"
        url: sheet.point.anitabiUrl
    }
    LinkButton {
        text: "CC BY-NC-SA 4.0"
        pixelSize: Theme.fontSize.footnote
        url: sheet.model.licenseUrl
    }
}
