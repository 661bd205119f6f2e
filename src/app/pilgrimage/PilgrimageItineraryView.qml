import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kelvo

// The user's walking plan of one work: a map of the numbered stops with the
// walked paths known, the whole walk's estimate, and the stops in order (moved
// by buttons, Alt+↑/↓ or dragging; removed with a moment to undo), each with
// the walk to the next stop. The plan goes along as GPX, as the pilgrimage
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

    // Shows the stop at `row` in the list and puts the focus on it.
    function showStop(row) {
        stopList.positionViewAtIndex(row, ListView.Contain)
        const item = stopList.itemAtIndex(row)
        if (item)
            item.focusRow()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        anchors.rightMargin: 8
        spacing: 12

        // The buttons go under the heading when the pane is too narrow for both.
        GridLayout {
            id: planHeader
            Layout.fillWidth: true
            Layout.rightMargin: 12
            columns: width >= planHeading.implicitWidth + planButtons.implicitWidth + 16 ? 2 : 1
            columnSpacing: 8
            rowSpacing: 8
            RowLayout {
                id: planHeading
                Layout.fillWidth: true
                spacing: 8
                Label {
                    Layout.fillWidth: true
                    text: "我的步行路线"
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    Accessible.role: Accessible.Heading
                }
                // How much of the plan's stills the trip has without a network.
                Label {
                    objectName: "framesLine"
                    visible: text.length > 0 && view.model.stopCount > 0
                    text: view.outputs.framesLine
                    color: Theme.secondaryText
                    font.pixelSize: 13
                }
                // Photos of the walk, once back home: the same import as the browser's.
                PhotoImportButton {
                    objectName: "planImportPhotos"
                    model: view.photoImport
                    compact: true
                }
            }
            RowLayout {
                id: planButtons
                Layout.alignment: planHeader.columns === 2 ? Qt.AlignRight : Qt.AlignLeft
                spacing: 8
                Button {
                    objectName: "copyPlan"
                    visible: view.model.stopCount > 0
                    text: copiedTimer.running ? "已复制" : "复制路线清单"
                    icon.source: "image://symbol/doc.on.doc"
                    onClicked: { view.outputs.copyPlan(); copiedTimer.restart() }
                    Timer { id: copiedTimer; interval: 2000 }
                }
                // GPX, the booklet in its two sizes and KML/KMZ in one menu: the
                // heading has no room for a button each.
                Button {
                    id: exportButton
                    objectName: "exportPlan"
                    visible: view.model.stopCount > 0
                    enabled: !view.outputs.working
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
            Layout.rightMargin: 12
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
                font.pixelSize: 13
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            LinkButton {
                objectName: "cancelExport"
                text: "取消"
                pixelSize: 13
                onClicked: view.outputs.cancelExport()
            }
        }
        RowLayout {
            objectName: "exportDone"
            visible: view.outputs.exportedText.length > 0
            Layout.fillWidth: true
            Layout.rightMargin: 12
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
                    font.pixelSize: 13
                    elide: Text.ElideMiddle
                }
                // What the file shows as a placeholder: stills or tiles that did not come.
                Label {
                    objectName: "exportMissing"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: view.outputs.missingText
                    color: Theme.secondaryText
                    font.pixelSize: 13
                    elide: Text.ElideRight
                }
            }
            LinkButton {
                objectName: "openExportFolder"
                text: "打开所在文件夹"
                pixelSize: 13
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
                font.pixelSize: 14
            }
        }

        PlanSummary {
            Layout.fillWidth: true
            Layout.rightMargin: 12
            visible: view.model.stopCount > 0
            plan: view.model
        }

        TileMap {
            id: planMap
            objectName: "planMap"
            Layout.fillWidth: true
            Layout.rightMargin: 12
            Layout.preferredHeight: Math.max(160, Math.min(300, view.height * 0.36))
            visible: view.model.stopCount > 0
            model: view.model.pins
            paths: view.model.paths
            otherPins: view.alongTheWay.pins
            Accessible.name: "路线地图"
            onPinClicked: index => view.showStop(index)
            onOtherPinClicked: index => {
                const pin = view.alongTheWay.pins[index]
                alongTheWayCard.show(pin, pointOf(pin.latitude, pin.longitude))
            }
            AlongTheWayCard {
                id: alongTheWayCard
                alongTheWay: view.alongTheWay
                onOpenWorkRequested: workId => view.openWorkRequested(workId)
            }
        }

        RowLayout {
            objectName: "alongTheWay"
            Layout.fillWidth: true
            Layout.rightMargin: 12
            visible: view.model.stopCount > 0
            spacing: 10
            Label {
                objectName: "alongTheWayText"
                Layout.fillWidth: true
                text: view.alongTheWay.text
                color: Theme.secondaryText
                font.pixelSize: 13
                elide: Text.ElideRight
            }
            CheckBox {
                objectName: "showAlongTheWay"
                text: "显示沿途其他作品"
                font.pixelSize: 13
                padding: 0
                checked: view.alongTheWay.shown
                onToggled: view.alongTheWay.shown = checked
            }
        }

        ListView {
            id: stopList
            objectName: "stopList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            cacheBuffer: 2000
            model: view.model
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            moveDisplaced: Transition { NumberAnimation { properties: "y"; duration: 120 } }
            delegate: PlanStopRow {
                width: stopList.width - 12
                list: stopList
                plan: view.model
            }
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
