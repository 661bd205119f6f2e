import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kelvo

// The user's walking plan of one work: a map of the numbered stops with the
// walked paths known, the whole walk's estimate, and the stops in order (moved
// by buttons, Alt+↑/↓ or dragging; removed with a moment to undo), each with
// the walk to the next stop. The plan goes along as GPX or as text.
Item {
    id: view
    required property double workId
    property string workTitle
    signal showLandmarks()

    readonly property PilgrimageItineraryModel model: PilgrimageItineraryModel {
        workId: view.workId
        workTitle: view.workTitle
    }
    property string exportFailure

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
            Label {
                id: planHeading
                Layout.fillWidth: true
                text: "我的步行路线"
                font.pixelSize: 17
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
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
                    onClicked: { view.model.copyPlan(); copiedTimer.restart() }
                    Timer { id: copiedTimer; interval: 2000 }
                }
                Button {
                    objectName: "exportGpx"
                    visible: view.model.stopCount > 0
                    text: "导出 GPX"
                    icon.source: "image://symbol/square.and.arrow.down"
                    onClicked: {
                        gpxDialog.currentFolder = view.model.gpxFolder
                        gpxDialog.currentFile = view.model.gpxFile
                        gpxDialog.open()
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
            text: view.exportFailure
            onClosed: view.exportFailure = ""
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
            Accessible.name: "路线地图"
            onPinClicked: index => view.showStop(index)
        }

        ListView {
            id: stopList
            objectName: "stopList"
            // While a row is dragged: where it came from, where it would go,
            // and the pointer's height in the list (which scrolls near its ends).
            property int dragFrom: -1
            property int dropAt: -1
            property real dragPointerY
            function rowAt(y) {
                if (count === 0)
                    return -1
                if (y < 0)
                    return 0
                const row = indexAt(10, y)
                return row >= 0 ? row : count - 1
            }
            function dragTo(pointerY) {
                dragPointerY = pointerY
                dropAt = rowAt(contentY + pointerY)
            }
            function cancelDrag() {
                dragFrom = -1
                dropAt = -1
            }
            function endDrag() {
                const from = dragFrom, to = dropAt
                cancelDrag()
                if (from >= 0 && to >= 0 && to !== from)
                    view.model.reorder(from, to)
            }
            Timer {
                readonly property int edge: 28
                readonly property real step: stopList.dragPointerY < edge ? -8
                                           : stopList.dragPointerY > stopList.height - edge ? 8 : 0
                interval: 16
                repeat: true
                running: stopList.dragFrom >= 0 && step !== 0
                onTriggered: {
                    const top = stopList.originY
                    const bottom = Math.max(top, top + stopList.contentHeight - stopList.height)
                    stopList.contentY = Math.max(top, Math.min(bottom, stopList.contentY + step))
                    stopList.dragTo(stopList.dragPointerY)
                }
            }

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

    Rectangle {
        objectName: "undoBar"
        visible: view.model.removedName.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(undoRow.implicitWidth + 28, parent.width - 40)
        height: undoRow.implicitHeight + 16
        radius: 8
        color: Theme.text
        Accessible.role: Accessible.AlertMessage
        Accessible.name: "已从路线移除 " + view.model.removedName

        RowLayout {
            id: undoRow
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 14
            Label {
                objectName: "undoText"
                Layout.fillWidth: true
                text: "已从路线移除 " + view.model.removedName
                color: Theme.paper
                elide: Text.ElideRight
            }
            LinkButton {
                objectName: "undoRemoval"
                text: "撤销"
                symbol: "arrow.uturn.backward"
                pixelSize: 14
                color: Theme.invertedAccent
                onClicked: view.model.undoRemoval()
            }
        }
    }

    FileDialog {
        id: gpxDialog
        title: "导出 GPX"
        fileMode: FileDialog.SaveFile
        acceptLabel: "保存"
        rejectLabel: "取消"
        defaultSuffix: "gpx"
        nameFilters: ["GPX 文件 (*.gpx)"]
        onAccepted: view.exportFailure = view.model.exportGpx(selectedFile)
    }
}
