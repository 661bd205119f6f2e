import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// One stop of a plan and the walk on to the next. The stop's row takes the
// focus: Alt+↑/↓ moves it (the focus goes with it, and the page follows),
// Delete removes it; its handle drags it to another place in the list (shown
// there at once, stored on the drop), the page scrolling at its edges. A focus
// scope, so that the list giving its current item the focus leaves it on the
// row inside.
FocusScope {
    id: stop
    required property ListView list
    // The page the list lies in, with its show(item).
    required property Flickable page
    required property PilgrimageItineraryModel plan
    required property int index
    required property string stopId
    required property string name
    required property int number
    required property bool isFirst
    required property bool isLast
    required property bool hasLeg
    required property bool legSamePlace
    required property var legMapsUrl
    required property string legMapsLabel
    required property var legOsmUrl
    required property string legOsmLabel
    required property int legState
    required property string legText
    required property string legReason

    function focusRow() { stopRow.forceActiveFocus() }

    objectName: "planStop-" + stopId
    implicitHeight: column.implicitHeight
    opacity: dragHandle.dragging ? 0.5 : 1
    onYChanged: if (stopRow.activeFocus && !dragHandle.dragging) page.show(stopRow)

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        Rectangle {
            id: stopRow
            objectName: "stopRow"
            Layout.fillWidth: true
            implicitHeight: rowContent.implicitHeight + 16
            radius: 8
            color: Theme.surface
            border.width: activeFocus ? 2 : 0
            border.color: Theme.accent
            activeFocusOnTab: true
            Accessible.role: Accessible.ListItem
            Accessible.name: "第 " + stop.number + " 站，" + stop.name
            Accessible.description: "Alt+上下方向键调整顺序"
            Accessible.focusable: true

            Keys.onPressed: event => {
                if (event.modifiers & Qt.AltModifier && event.key === Qt.Key_Up) {
                    stop.plan.reorder(stop.index, stop.index - 1)
                } else if (event.modifiers & Qt.AltModifier && event.key === Qt.Key_Down) {
                    stop.plan.reorder(stop.index, stop.index + 1)
                } else if (event.key === Qt.Key_Delete) {
                    stop.plan.remove(stop.index)
                } else {
                    return
                }
                event.accepted = true
            }

            RowLayout {
                id: rowContent
                anchors.fill: parent
                anchors.margins: 8
                anchors.leftMargin: 4
                anchors.rightMargin: 10
                spacing: 9

                ListDragHandle {
                    id: dragHandle
                    objectName: "dragHandle"
                    listItem: stop
                    listView: stop.list
                    scroller: stop.page
                    onPressed: stopRow.forceActiveFocus()
                    onMoveRequested: (oldIndex, newIndex) => stop.plan.previewMove(oldIndex, newIndex)
                    onDropped: (oldIndex, newIndex) => stop.plan.reorder(oldIndex, newIndex)
                }
                Rectangle {
                    implicitWidth: 24
                    implicitHeight: 24
                    radius: 12
                    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.1)
                    Accessible.ignored: true
                    Label {
                        anchors.centerIn: parent
                        text: stop.number
                        color: Theme.accent
                        font.pixelSize: Theme.fontSize.callout
                        font.weight: Font.DemiBold
                    }
                }
                Label {
                    objectName: "stopName"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 5
                    text: stop.name
                    font.pixelSize: Theme.fontSize.callout
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                PlanStopButton {
                    objectName: "moveUp"
                    symbol: "chevron.up"
                    help: "上移"
                    Accessible.name: "上移" + stop.name
                    enabled: !stop.isFirst
                    onClicked: stop.plan.reorder(stop.index, stop.index - 1)
                }
                PlanStopButton {
                    objectName: "moveDown"
                    symbol: "chevron.down"
                    help: "下移"
                    Accessible.name: "下移" + stop.name
                    enabled: !stop.isLast
                    onClicked: stop.plan.reorder(stop.index, stop.index + 1)
                }
                PlanStopButton {
                    objectName: "removeStop"
                    symbol: "xmark"
                    help: "从路线移除"
                    Accessible.name: "从路线移除" + stop.name
                    onClicked: stop.plan.remove(stop.index)
                }
            }
        }

        PilgrimageLegRow {
            visible: stop.hasLeg
            Layout.fillWidth: true
            Layout.leftMargin: 37
            samePlace: stop.legSamePlace
            mapsUrl: stop.legMapsUrl
            mapsLabel: stop.legMapsLabel
            osmUrl: stop.legOsmUrl
            osmLabel: stop.legOsmLabel
            estimateState: stop.legState
            text: stop.legText
            reason: stop.legReason
            onEstimate: stop.plan.estimate(stop.index)
            onCancel: stop.plan.cancelEstimate(stop.index)
        }
    }
}
