import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// A work's landmarks: search bar, then count, map, status lines, the list
// (built lazily) and the data credits.
ColumnLayout {
    id: section
    required property AnitabiWorkModel model
    property WorkPhotosModel photos
    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 12
        Layout.bottomMargin: 4
        spacing: 9
        TextField {
            objectName: "pilgrimage-point-search"
            Layout.fillWidth: true
            placeholderText: "搜索这部作品的地标"
            Accessible.name: "搜索这部作品的地标"
            text: section.model.filter.query
            onTextEdited: section.model.filter.query = text
        }
        ToolButton {
            objectName: "clearPointSearch"
            visible: section.model.filter.query.length > 0
            implicitWidth: 24
            implicitHeight: 24
            padding: 4
            Accessible.name: "清除地标搜索"
            ToolTip.text: "清除地标搜索"
            ToolTip.visible: hovered
            contentItem: Symbol { name: "xmark.circle.fill"; color: Theme.secondaryText; size: 16 }
            onClicked: section.model.filter.query = ""
        }
        CheckBox {
            objectName: "nearbyToggle"
            visible: section.model.filter.nearbyToggleShown
            text: section.model.filter.nearbyToggleText
            checked: section.model.filter.nearbyOnly
            onToggled: section.model.filter.nearbyOnly = checked
        }
        ToolButton {
            objectName: "refreshLandmarks"
            enabled: !section.model.loader.loading
            implicitWidth: 30
            implicitHeight: 30
            padding: 7
            Accessible.name: "刷新 Anitabi 地标"
            ToolTip.text: "从 Anitabi 刷新"
            ToolTip.visible: hovered
            contentItem: Symbol {
                name: "arrow.clockwise"
                color: parent.enabled ? Theme.accent : Theme.secondaryText
                size: 16
            }
            onClicked: section.model.loader.refresh()
        }
    }

    ListView {
        id: list
        objectName: "landmarkList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 5
        model: section.model.filter.landmarks
        Binding {
            target: section.model.filter.landmarks
            property: "photos"
            value: section.photos
        }
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        // A thousand landmarks scroll by without making a row for each.
        reuseItems: true
        // A search keystroke makes only the rows in view; scrolling takes rows from the pool.
        cacheBuffer: 0

        // Other landmarks (another search or area) are shown from the top, as after a reset.
        Connections {
            target: section.model.filter.landmarks
            function onReplaced() {
                if (!list.atYBeginning)
                    list.positionViewAtBeginning()
            }
        }

        header: ColumnLayout {
            width: list.width - 40
            x: 20
            spacing: 12
            Item { implicitHeight: 8 }
            Label {
                objectName: "landmarkCount"
                Layout.fillWidth: true
                text: section.model.filter.countLine
                color: Theme.secondaryText
                font.pixelSize: Theme.fontSize.headline
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            AnitabiPins {
                objectName: "landmarkMap"
                visible: pinCount > 0
                Layout.fillWidth: true
                Layout.preferredHeight: 235
                cornerRadius: 14
                wheelScrollsPage: true
                model: section.model.filter.landmarks
                visitedIds: section.photos ? section.photos.visitedPoints : []
                onSelected: pointId => section.model.openPoint(pointId)
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    objectName: "partialLine"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: section.model.loader.partialLine
                    color: Theme.secondaryText
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "bundledLine"
                    visible: section.model.loader.bundledLineShown
                    text: "当前显示随应用附带的 Anitabi 数据。"
                    color: Theme.secondaryText
                }
                Label {
                    objectName: "loadingLine"
                    visible: section.model.loader.loading
                    text: "正在向 Anitabi 查询最新地标…"
                    color: Theme.secondaryText
                }
            }
            Label {
                objectName: "landmarksEmpty"
                Layout.fillWidth: true
                visible: text.length > 0
                text: section.model.filter.emptyText
                color: Theme.secondaryText
                wrapMode: Text.Wrap
            }
            Item { implicitHeight: 0 }
        }

        delegate: LandmarkRow {
            width: list.width - 40
            x: 20
            onOpened: section.model.openPoint(pointId)
            onAddRequested: section.model.addToPlan(pointId)
        }

        footer: RowLayout {
            x: 20
            height: 52
            spacing: 16
            LinkButton {
                objectName: "landmarkSourceLink"
                text: "数据来源 · Anitabi"
                pixelSize: Theme.fontSize.footnote
                url: section.model.originalMapUrl
            }
            LinkButton {
                text: "CC BY-NC-SA 4.0"
                pixelSize: Theme.fontSize.footnote
                url: section.model.licenseUrl
            }
        }
    }
}
