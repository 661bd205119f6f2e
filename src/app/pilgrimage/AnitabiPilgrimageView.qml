import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The pilgrimage page of the current destination: works with filming locations
// on the left (the city's, all regions', or found by title, number or link),
// the picked work's page on the right.
SplitView {
    id: page
    required property kelvoCity city
    readonly property PilgrimageBrowserModel model: PilgrimageBrowserModel { city: page.city }

    orientation: Qt.Horizontal
    background: Rectangle { color: Theme.paper }
    handle: Rectangle {
        implicitWidth: 1
        color: Theme.separator
    }

    ColumnLayout {
        id: leftPane
        // The works give way first, so that the work's page keeps its least width.
        SplitView.minimumWidth: 218
        SplitView.preferredWidth: 275
        SplitView.maximumWidth: Math.max(218, Math.min(315, page.width - 1 - 405))
        spacing: 12

        PageHeading {
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            kicker: "Anitabi 动画取景地"
            title: "圣地巡礼"
            subtitle: "选择作品，在地图上查看它的取景点。"
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 7
            TextField {
                id: searchField
                objectName: "pilgrimage-work-search"
                Layout.fillWidth: true
                placeholderText: "作品名、编号或链接"
                Accessible.name: "搜索巡礼作品"
                text: page.model.query
                onTextEdited: page.model.query = text
                onAccepted: page.model.submitSearch()
            }
            ToolButton {
                objectName: "clearWorkSearch"
                visible: page.model.query.length > 0
                implicitWidth: 24
                implicitHeight: 24
                padding: 4
                Accessible.name: "清除作品搜索"
                ToolTip.text: "清除作品搜索"
                ToolTip.visible: hovered
                contentItem: Symbol { name: "xmark.circle.fill"; color: Theme.secondaryText; size: 16 }
                onClicked: page.model.clearSearch()
            }
            Button {
                objectName: "submitWorkSearch"
                text: "搜索"
                leftPadding: 12
                rightPadding: 12
                // As wide as its word: the field beside it shows its whole placeholder.
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                enabled: page.model.searchEnabled
                onClicked: page.model.submitSearch()
            }
        }

        SegmentedPicker {
            objectName: "workRegionPicker"
            visible: page.model.regionPickerShown
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.fillWidth: true
            Accessible.name: "作品区域"
            currentIndex: page.model.currentRegionOnly ? 0 : 1
            onActivated: index => page.model.currentRegionOnly = index === 0
            Segment { objectName: "regionCity"; text: page.city.name }
            Segment { objectName: "regionAll"; text: "所有区域" }
        }

        ColumnLayout {
            objectName: "workStatus"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 5
            readonly property bool titleSearch: page.model.status === PilgrimageBrowserModel.TitleSearch
            visible: page.model.status !== PilgrimageBrowserModel.None
            Label {
                visible: parent.titleSearch
                text: "搜索所有区域的作品"
                color: Theme.secondaryText
                font.pixelSize: Theme.fontSize.callout
                font.weight: Font.Medium
            }
            Label {
                objectName: "workStatusText"
                Layout.fillWidth: true
                visible: text.length > 0
                text: page.model.statusText
                color: Theme.secondaryText
                wrapMode: Text.Wrap
            }
            Button {
                objectName: "browseAllRegions"
                visible: page.model.status === PilgrimageBrowserModel.EmptyRegion
                text: "浏览所有区域"
                onClicked: page.model.currentRegionOnly = false
            }
            Button {
                objectName: "retryWorkSearch"
                visible: page.model.retryShown
                text: "重试作品搜索"
                onClicked: page.model.retryTitleSearch()
            }
            RowLayout {
                visible: page.model.searchingShown
                spacing: 7
                BusyIndicator {
                    running: parent.visible
                    implicitWidth: 18
                    implicitHeight: 18
                    padding: 0
                    Accessible.name: "正在搜索作品…"
                }
                Label { text: "正在搜索作品…"; color: Theme.secondaryText }
            }
        }

        ListView {
            id: workList
            objectName: "workList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            visible: count > 0
            clip: true
            spacing: 5
            model: page.model.works
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            // The current row is the selected work's, shown whenever it changes.
            function showSelected() {
                if (page.model.works.selectedRow >= 0)
                    currentIndex = page.model.works.selectedRow
            }
            Component.onCompleted: showSelected()
            Connections {
                target: page.model.works
                function onSelectedRowChanged() { workList.showSelected() }
            }
            delegate: WorkRow {
                width: workList.width
                objectName: "workRow-" + workId
                onClicked: page.model.select(workId)
            }
        }
        Item {
            visible: !workList.visible
            Layout.fillHeight: true
        }

        PhotoImportBar {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
        }

        LinkButton {
            objectName: "anitabiFullMap"
            Layout.leftMargin: 20
            Layout.bottomMargin: 20
            text: "打开 Anitabi 完整地图"
            symbol: "globe"
            pixelSize: Theme.fontSize.callout
            url: page.model.fullMapUrl
        }
    }

    Item {
        id: rightPane
        SplitView.minimumWidth: 405
        SplitView.fillWidth: true

        Repeater {
            // A fresh page, with fresh state, for every picked work.
            model: page.model.hasSelection && !page.model.selectedNeedsNetwork ? [page.model.selectedID] : []
            delegate: AnitabiWorkView {
                required property var modelData
                objectName: "workView"
                width: rightPane.width
                height: rightPane.height
                workId: modelData
                entryTitle: page.model.selectedTitle
                entryRegion: page.model.selectedRegion
                nearbyCity: page.city
                hasNearbyCity: page.model.hasNearbyCity
                isKnownAnime: page.model.isKnownAnime
                onOpenWorkRequested: id => page.model.openWork(id)
            }
        }

        // A work without packaged landmarks while the network is out: said at
        // once, not as a page that fails after asking.
        ColumnLayout {
            objectName: "workNeedsNetwork"
            visible: page.model.hasSelection && page.model.selectedNeedsNetwork
            anchors.centerIn: parent
            width: Math.min(parent.width - 60, 420)
            spacing: 10
            Symbol {
                Layout.alignment: Qt.AlignHCenter
                name: "globe"
                color: Theme.accent
                size: 35
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "需联网"
                font.pixelSize: Theme.fontSize.title3
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "workNeedsNetworkText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "《" + page.model.selectedTitle + "》没有随附的取景地，联网后才能从 Anitabi 载入。"
                color: Theme.secondaryText
            }
            Button {
                objectName: "loadWorkOnline"
                Layout.alignment: Qt.AlignHCenter
                text: "查询 Anitabi"
                onClicked: page.model.loadSelectedOnline()
            }
        }

        ColumnLayout {
            objectName: "workPlaceholder"
            visible: !page.model.hasSelection
            anchors.centerIn: parent
            spacing: 10
            Symbol {
                Layout.alignment: Qt.AlignHCenter
                name: "mappin.and.ellipse"
                color: Theme.accent
                size: 35
            }
            Label {
                text: "选择一部作品查看取景地"
                font.pixelSize: Theme.fontSize.title3
                font.weight: Font.DemiBold
            }
        }
    }
}
