import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kelvo

// The user's walking plan of one work: the whole walk's estimate, the stops in
// order (moved by buttons, Alt+↑/↓ or dragging; removed with a moment to undo),
// each with the walk to the next stop, then a map of the numbered stops with
// the walked paths known. The plan goes along as GPX, as the pilgrimage
// booklet (PDF), as KML/KMZ for phone map apps, or as text.
Item {
    id: view
    required property double workId
    property string workTitle
    signal showLandmarks()
    // "查看这部作品" on another work's landmark along the way.
    signal openWorkRequested(double workId)

    readonly property PilgrimageItineraryModel model: PilgrimageItineraryModel {
        workId: view.workId
        workTitle: view.workTitle
    }
    readonly property PlanOutputs outputs: PlanOutputs { plan: view.model }
    readonly property PlanAlongTheWay alongTheWay: PlanAlongTheWay { plan: view.model }
    readonly property PhotoImportModel photoImport: PhotoImportModel {}

    // Asks where the booklet goes, in the size chosen.
    function saveBooklet(phone) {
        bookletDialog.phone = phone
        bookletDialog.currentFolder = view.outputs.gpxFolder
        bookletDialog.currentFile = view.outputs.bookletFile
        bookletDialog.open()
    }

    // Shows the stop at `row` on the page and puts the focus on it.
    function showStop(row) {
        // The rows as the model has them now, not at the last frame.
        stopList.forceLayout()
        const item = stopList.itemAtIndex(row)
        if (!item)
            return
        item.focusRow()
        planPage.show(item)
    }

    // One page that scrolls as a whole: the heading and the summary, the
    // stops, then the map of the walk, so that the stops get the room before
    // it at any window size.
    Flickable {
        id: planPage
        objectName: "planPage"
        // Scrolls `item` (on the page) into view, as little as it takes.
        function show(item) {
            const top = item.mapToItem(contentItem, 0, 0).y - 8
            const bottom = top + item.height + 16
            if (top < contentY)
                contentY = Math.max(0, top)
            else if (bottom > contentY + height)
                contentY = Math.min(Math.max(0, contentHeight - height), bottom - height)
        }
        anchors.fill: parent
        anchors.rightMargin: 8
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        // The card of a grey pin stands by its pin: the page moving closes it.
        onContentYChanged: alongTheWayCard.close()

        // What the keyboard focuses on the page comes into view.
        readonly property Item focused: Desktop.keyboardFocusItem
        onFocusedChanged: {
            for (let item = focused; item; item = item.parent) {
                if (item === column) {
                    show(focused)
                    return
                }
            }
        }

        ColumnLayout {
            id: column
            x: 20
            width: planPage.width - 32
            spacing: 12

            Item { implicitHeight: 4 }

            // The buttons beside the heading with their names; else by their
            // symbols alone; else under it with their names; else under it by
            // their symbols, wrapping as far as they need.
            GridLayout {
                id: planHeader
                readonly property real room: width - planHeading.implicitWidth - 16
                Layout.fillWidth: true
                columns: room >= (planButtons.compact ? planButtons.symbolsWidth : planButtons.namesWidth) ? 2 : 1
                columnSpacing: 8
                rowSpacing: 8
                RowLayout {
                    id: planHeading
                    Layout.fillWidth: true
                    spacing: 8
                    Label {
                        Layout.fillWidth: true
                        text: "我的步行路线"
                        font.pixelSize: Theme.fontSize.title3
                        font.weight: Font.DemiBold
                        Accessible.role: Accessible.Heading
                    }
                    // How much of the plan's stills the trip has without a network.
                    Label {
                        objectName: "framesLine"
                        visible: text.length > 0 && view.model.stopCount > 0
                        text: view.outputs.framesLine
                        color: Theme.secondaryText
                        font.pixelSize: Theme.fontSize.body
                    }
                    // Photos of the walk, once back home: the same import as the browser's.
                    PhotoImportButton {
                        objectName: "planImportPhotos"
                        model: view.photoImport
                        compact: true
                    }
                }
                Flow {
                    id: planButtons
                    // The shown buttons side by side, with their names and by their symbols.
                    readonly property real namesWidth: widthOf(true)
                    readonly property real symbolsWidth: widthOf(false)
                    readonly property bool compact: planHeader.room < namesWidth
                                                    && (planHeader.room >= symbolsWidth || planHeader.width < namesWidth)
                    function widthOf(named) {
                        let width = 0, shown = 0
                        for (let i = 0; i < children.length; ++i) {
                            const button = children[i]
                            if (!button.visible)
                                continue
                            const symbolOnly = button.fullWidth !== undefined && !named
                            width += symbolOnly ? button.implicitHeight
                                   : button.fullWidth !== undefined ? button.fullWidth : button.implicitWidth
                            ++shown
                        }
                        return width + spacing * Math.max(0, shown - 1)
                    }
                    Layout.fillWidth: planHeader.columns === 1
                    Layout.preferredWidth: compact ? symbolsWidth : namesWidth
                    Layout.alignment: planHeader.columns === 2 ? Qt.AlignRight : Qt.AlignLeft
                    spacing: 8
                    // The last ordering stays undoable here after its bar has gone.
                    PlanHeadingButton {
                        objectName: "undoOrder"
                        visible: view.model.canUndoOrder
                        compact: planButtons.compact
                        text: "撤销排序"
                        icon.source: "image://symbol/arrow.uturn.backward"
                        onClicked: view.model.undo()
                    }
                    PlanHeadingButton {
                        objectName: "copyPlan"
                        visible: view.model.stopCount > 0
                        compact: planButtons.compact
                        text: copiedTimer.running ? "已复制" : "复制路线清单"
                        tipShown: copiedTimer.running
                        icon.source: "image://symbol/doc.on.doc"
                        onClicked: { view.outputs.copyPlan(); copiedTimer.restart() }
                        Timer { id: copiedTimer; interval: 2000 }
                    }
                    // GPX, the booklet in its two sizes and KML/KMZ in one menu: the
                    // heading has no room for a button each.
                    PlanHeadingButton {
                        id: exportButton
                        objectName: "exportPlan"
                        visible: view.model.stopCount > 0
                        enabled: !view.outputs.working
                        compact: planButtons.compact
                        text: "导出"
                        icon.source: "image://symbol/square.and.arrow.down"
                        onClicked: exportMenu.popup(exportButton, 0, exportButton.height)
                        Menu {
                            id: exportMenu
                            objectName: "exportMenu"
                            MenuItem {
                                objectName: "exportGpx"
                                text: "导出 GPX"
                                onTriggered: {
                                    gpxDialog.currentFolder = view.outputs.gpxFolder
                                    gpxDialog.currentFile = view.outputs.gpxFile
                                    gpxDialog.open()
                                }
                            }
                            Menu {
                                objectName: "exportBooklet"
                                title: "导出巡礼手册"
                                MenuItem {
                                    objectName: "bookletPhone"
                                    text: "手机阅读"
                                    onTriggered: view.saveBooklet(true)
                                }
                                MenuItem {
                                    objectName: "bookletPrint"
                                    text: "A4 打印"
                                    onTriggered: view.saveBooklet(false)
                                }
                            }
                            MenuItem {
                                objectName: "exportMapFile"
                                text: "导出 KML/KMZ"
                                onTriggered: {
                                    mapDialog.currentFolder = view.outputs.gpxFolder
                                    mapDialog.currentFile = view.outputs.mapFile
                                    mapDialog.open()
                                }
                            }
                        }
                    }
                    Button {
                        objectName: "addLandmarks"
                        text: "添加地标"
                        onClicked: view.showLandmarks()
                    }
                }
            }

            SaveFailureNotice {
                objectName: "planSaveFailure"
                maximumWidth: parent.width
                text: view.model.saveFailure
                onClosed: view.model.dismissSaveFailure()
            }
            SaveFailureNotice {
                objectName: "exportFailure"
                maximumWidth: parent.width
                text: view.outputs.exportFailure
                onClosed: view.outputs.dismissExport()
            }
            RowLayout {
                objectName: "exportProgress"
                visible: view.outputs.working
                Layout.fillWidth: true
                spacing: 10
                ProgressBar {
                    Layout.preferredWidth: 120
                    from: 0
                    to: 1
                    value: Math.max(0, view.outputs.workProgress)
                    indeterminate: view.outputs.workProgress < 0
                }
                Label {
                    objectName: "workLine"
                    Layout.fillWidth: true
                    text: view.outputs.workLine
                    color: Theme.secondaryText
                    font.pixelSize: Theme.fontSize.body
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                LinkButton {
                    objectName: "cancelExport"
                    text: "取消"
                    pixelSize: Theme.fontSize.body
                    onClicked: view.outputs.cancelExport()
                }
            }
            RowLayout {
                objectName: "exportDone"
                visible: view.outputs.exportedText.length > 0
                Layout.fillWidth: true
                spacing: 10
                Symbol { name: "checkmark.circle.fill"; color: Theme.accent; size: 16 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "exportedText"
                        Layout.fillWidth: true
                        text: view.outputs.exportedText
                        color: Theme.secondaryText
                        font.pixelSize: Theme.fontSize.body
                        elide: Text.ElideMiddle
                    }
                    // What the file shows as a placeholder: stills or tiles that did not come.
                    Label {
                        objectName: "exportMissing"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: view.outputs.missingText
                        color: Theme.secondaryText
                        font.pixelSize: Theme.fontSize.body
                        elide: Text.ElideRight
                    }
                }
                LinkButton {
                    objectName: "openExportFolder"
                    text: "打开所在文件夹"
                    pixelSize: Theme.fontSize.body
                    onClicked: view.outputs.openExportFolder()
                }
                ToolButton {
                    Accessible.name: "关闭"
                    implicitWidth: 24
                    implicitHeight: 24
                    padding: 4
                    contentItem: Symbol { name: "xmark"; color: Theme.secondaryText; size: 12 }
                    onClicked: view.outputs.dismissExport()
                }
            }

            RowLayout {
                objectName: "emptyPlan"
                visible: view.model.stopCount === 0
                spacing: 7
                Symbol { name: "mappin.and.ellipse"; color: Theme.secondaryText; size: 16 }
                Label {
                    text: "从地标列表或地图详情中加入地点。"
                    color: Theme.secondaryText
                    font.pixelSize: Theme.fontSize.callout
                }
            }

            PlanSummary {
                Layout.fillWidth: true
                visible: view.model.stopCount > 0
                plan: view.model
            }

            // As tall as its rows: the page scrolls, the list does not.
            ListView {
                id: stopList
                objectName: "stopList"
                Layout.fillWidth: true
                Layout.preferredHeight: contentHeight
                visible: count > 0
                interactive: false
                // Every row made at once, however long the plan.
                cacheBuffer: 100000
                spacing: 8
                model: view.model
                moveDisplaced: Transition { NumberAnimation { properties: "y"; duration: 120 } }
                delegate: PlanStopRow {
                    width: stopList.width
                    list: stopList
                    page: planPage
                    plan: view.model
                }
            }

            RowLayout {
                objectName: "alongTheWay"
                Layout.fillWidth: true
                visible: view.model.stopCount > 0
                spacing: 10
                Label {
                    objectName: "alongTheWayText"
                    Layout.fillWidth: true
                    text: view.alongTheWay.text
                    color: Theme.secondaryText
                    font.pixelSize: Theme.fontSize.body
                    elide: Text.ElideRight
                }
                CheckBox {
                    objectName: "showAlongTheWay"
                    text: "显示沿途其他作品"
                    font.pixelSize: Theme.fontSize.body
                    padding: 0
                    checked: view.alongTheWay.shown
                    onToggled: view.alongTheWay.shown = checked
                }
            }

            TileMap {
                id: planMap
                objectName: "planMap"
                Layout.fillWidth: true
                // Room for the walk, never more than half the pane.
                Layout.preferredHeight: Math.max(200, view.height / 2)
                visible: view.model.stopCount > 0
                wheelScrollsPage: true
                model: view.model
                pinNameRole: "pinName"
                paths: view.model.paths
                otherPins: view.alongTheWay.pins
                Accessible.name: "路线地图"
                onPinClicked: index => view.showStop(index)
                onOtherPinClicked: index => {
                    const pin = otherEntryAt(index)
                    alongTheWayCard.show(pin, pointOf(pin.latitude, pin.longitude))
                }
                AlongTheWayCard {
                    id: alongTheWayCard
                    alongTheWay: view.alongTheWay
                    onOpenWorkRequested: workId => view.openWorkRequested(workId)
                }
            }

            // Above the undo bar when the page is scrolled to its end.
            Item { implicitHeight: 44 }
        }
    }

    UndoBar {
        objectName: "undoBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        text: view.model.undoText
        actionText: view.model.undoLabel
        onUndo: view.model.undo()
        onExpired: view.model.dismissUndo()
    }

    FileDialog {
        id: gpxDialog
        title: "导出 GPX"
        fileMode: FileDialog.SaveFile
        acceptLabel: "保存"
        rejectLabel: "取消"
        defaultSuffix: "gpx"
        nameFilters: ["GPX 文件 (*.gpx)"]
        onAccepted: view.outputs.exportGpx(selectedFile)
    }
    FileDialog {
        id: bookletDialog
        property bool phone: true
        title: phone ? "导出巡礼手册（手机阅读）" : "导出巡礼手册（A4 打印）"
        fileMode: FileDialog.SaveFile
        acceptLabel: "保存"
        rejectLabel: "取消"
        defaultSuffix: "pdf"
        nameFilters: ["PDF 文件 (*.pdf)"]
        onAccepted: view.outputs.exportBooklet(selectedFile, phone)
    }
    FileDialog {
        id: mapDialog
        title: "导出 KML/KMZ"
        fileMode: FileDialog.SaveFile
        acceptLabel: "保存"
        rejectLabel: "取消"
        defaultSuffix: selectedNameFilter.index === 1 ? "kml" : "kmz"
        nameFilters: ["KMZ 文件，含剧照 (*.kmz)", "KML 文件 (*.kml)"]
        onAccepted: view.outputs.exportMapFile(selectedFile)
    }
}
