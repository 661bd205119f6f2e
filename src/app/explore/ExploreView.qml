import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The explore page of the current city: hero card, then its curated spots or
// the places found near its centre, each opening a detail sheet.
ScrollView {
    id: page
    required property kelvoCity city
    property ExploreModel model: ExploreModel { city: page.city }
    property kelvoSpot selectedSpot
    property bool spotShown: false
    readonly property alias spotSheet: spotDetail

    contentWidth: availableWidth
    contentHeight: content.implicitHeight
    background: Rectangle { color: Theme.paper }

    // Brings the places block to the top of the visible area.
    function showSights() {
        const flick = page.contentItem
        const target = Math.max(0, Math.min(column.y + places.y,
                                            flick.contentHeight - flick.height))
        scrollAnimation.stop()
        scrollAnimation.to = target
        scrollAnimation.start()
    }

    NumberAnimation {
        id: scrollAnimation
        target: page.contentItem
        property: "contentY"
        duration: 350
        easing.type: Easing.InOutQuad
    }

    Item {
        id: content
        width: page.availableWidth
        implicitHeight: column.implicitHeight + 56

        ColumnLayout {
            id: column
            y: 28
            width: Math.max(0, Math.min(parent.width - 56, 1170))
            x: (parent.width - width) / 2
            spacing: 26

            PageHeading {
                kicker: "目的地指南"
                title: "下一站，去哪里？"
                subtitle: "选一座城市，看看有哪些地方值得去。"
                Layout.fillWidth: true
            }

            HeroCard {
                objectName: "heroCard"
                city: page.city
                picture: page.model.heroPicture
                photo: page.model.heroPhoto
                buttonText: page.model.heroButtonText
                Layout.fillWidth: true
                onShowSights: page.showSights()
            }

            ColumnLayout {
                id: places
                objectName: "sights"
                Layout.fillWidth: true
                spacing: 14

                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        objectName: "placesTitle"
                        text: page.model.placesTitle
                        font.pixelSize: Theme.fontSize.title1
                        font.bold: true
                        Layout.alignment: Qt.AlignBaseline
                        Accessible.role: Accessible.Heading
                    }
                    Item { Layout.fillWidth: true }
                    Label {
                        objectName: "placesCount"
                        visible: page.model.places.length > 0
                        text: page.model.countText
                        color: Theme.secondaryText
                        font.pixelSize: Theme.fontSize.body
                        Layout.alignment: Qt.AlignBaseline
                    }
                }

                Grid {
                    id: grid
                    objectName: "spotGrid"
                    visible: page.model.places.length > 0
                    Layout.fillWidth: true
                    readonly property int minimumCell: 176
                    columns: Math.max(1, Math.floor((width + spacing) / (minimumCell + spacing)))
                    readonly property real cellWidth: (width - (columns - 1) * spacing) / columns
                    spacing: 14

                    Repeater {
                        model: page.model.places
                        delegate: AbstractButton {
                            id: cell
                            required property var modelData
                            objectName: "spotButton"
                            width: grid.cellWidth
                            padding: 0
                            text: modelData.name
                            Accessible.name: modelData.name
                            ToolTip.visible: hovered
                            ToolTip.delay: 600
                            ToolTip.text: "查看" + modelData.name + "详情"
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            contentItem: SpotCard {
                                spot: cell.modelData
                                picture: page.model.pictures[cell.modelData.id]
                            }
                            onClicked: {
                                page.selectedSpot = modelData
                                page.spotShown = true
                            }
                        }
                    }
                }

                RowLayout {
                    objectName: "loadingRow"
                    visible: page.model.places.length === 0 && page.model.loading
                    Layout.topMargin: 14
                    Layout.bottomMargin: 14
                    spacing: 8
                    BusyIndicator {
                        running: parent.visible
                        implicitWidth: 22
                        implicitHeight: 22
                    }
                    Label {
                        text: "正在查找附近地点…"
                        color: Theme.secondaryText
                    }
                }

                RowLayout {
                    objectName: "failureRow"
                    visible: page.model.places.length === 0 && !page.model.loading && page.model.failed
                    spacing: 12
                    Label {
                        text: "暂时无法加载附近地点。"
                        color: Theme.secondaryText
                    }
                    Button {
                        objectName: "retryButton"
                        text: "重试"
                        onClicked: page.model.retry()
                    }
                }

                Label {
                    objectName: "emptyText"
                    visible: page.model.places.length === 0 && !page.model.loading && !page.model.failed
                    text: "该区域暂无收录的附近地点。"
                    color: Theme.secondaryText
                }
            }
        }
    }

    SpotDetail {
        id: spotDetail
        objectName: "spotDetail"
        spot: page.selectedSpot
        picture: page.model.pictures[page.selectedSpot.id]
        shown: page.spotShown
        onDismissed: page.spotShown = false
    }
}
