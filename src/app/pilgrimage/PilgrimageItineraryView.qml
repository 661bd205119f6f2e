import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The user's walking plan of one work: numbered stops that can be reordered
// and removed, and between consecutive stops the walk with its directions link
// and, on request, an estimate.
ScrollView {
    id: view
    required property double workId
    signal showLandmarks()

    readonly property PilgrimageItineraryModel model: PilgrimageItineraryModel { workId: view.workId }

    contentWidth: availableWidth
    contentHeight: column.implicitHeight + 40
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    clip: true

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: view.availableWidth - 40
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                text: "我的步行路线"
                font.pixelSize: 17
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
            Button {
                objectName: "addLandmarks"
                text: "添加地标"
                onClicked: view.showLandmarks()
            }
        }

        SaveFailureNotice {
            objectName: "planSaveFailure"
            maximumWidth: parent.width
            text: view.model.saveFailure
            onClosed: view.model.dismissSaveFailure()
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

        RowLayout {
            objectName: "planSummary"
            visible: view.model.stopCount > 0
            spacing: 8
            Label {
                objectName: "planStopCount"
                text: view.model.stopCount + " 站"
                color: Theme.secondaryText
                font.pixelSize: 14
                font.weight: Font.Medium
            }
            Label {
                visible: view.model.stopCount === 1
                text: "再加一站即可规划步行。"
                color: Theme.secondaryText
                font.pixelSize: 14
            }
        }

        Repeater {
            model: view.model
            delegate: ColumnLayout {
                id: stop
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
                required property int legState
                required property string legText

                objectName: "planStop-" + stopId
                Layout.fillWidth: true
                spacing: 8

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: stopRow.implicitHeight + 20
                    radius: 8
                    color: Theme.surface
                    RowLayout {
                        id: stopRow
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 9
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
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                font.family: Theme.digitFamily
                            }
                        }
                        Label {
                            objectName: "stopName"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 5
                            text: stop.name
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            Accessible.name: "第 " + stop.number + " 站，" + stop.name
                        }
                        PlanStopButton {
                            objectName: "moveUp"
                            symbol: "chevron.up"
                            help: "上移"
                            Accessible.name: "上移" + stop.name
                            enabled: !stop.isFirst
                            onClicked: view.model.moveUp(stop.index)
                        }
                        PlanStopButton {
                            objectName: "moveDown"
                            symbol: "chevron.down"
                            help: "下移"
                            Accessible.name: "下移" + stop.name
                            enabled: !stop.isLast
                            onClicked: view.model.moveDown(stop.index)
                        }
                        PlanStopButton {
                            objectName: "removeStop"
                            symbol: "xmark"
                            help: "从路线移除"
                            Accessible.name: "从路线移除" + stop.name
                            onClicked: view.model.remove(stop.index)
                        }
                    }
                }

                PilgrimageLegRow {
                    visible: stop.hasLeg
                    Layout.fillWidth: true
                    Layout.leftMargin: 33
                    samePlace: stop.legSamePlace
                    mapsUrl: stop.legMapsUrl
                    mapsLabel: stop.legMapsLabel
                    estimateState: stop.legState
                    text: stop.legText
                    onEstimate: view.model.estimate(stop.index)
                    onCancel: view.model.cancelEstimate(stop.index)
                }
            }
        }
    }
}
