import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The walk from one stop to the next: directions links, the estimate buttons
// by state, and the estimate or its failure (and why) below.
ColumnLayout {
    id: leg
    property bool samePlace
    property var mapsUrl
    property string mapsLabel
    property var osmUrl
    property string osmLabel
    property int estimateState
    property string text
    // Why the estimate failed, under "暂未取得步行估算。".
    property string reason
    signal estimate()
    signal cancel()

    objectName: "legRow"
    spacing: 5

    RowLayout {
        visible: leg.samePlace
        spacing: 6
        Symbol { name: "mappin"; color: Theme.secondaryText; size: 14 }
        Label { objectName: "legSamePlace"; text: "两站坐标相同"; color: Theme.secondaryText }
    }

    // Lines close together when they wrap; each item keeps 12 px to the next
    // one on its line by its own right padding.
    Flow {
        visible: !leg.samePlace
        Layout.fillWidth: true
        spacing: 4
        LinkButton {
            objectName: "legMapsLink"
            visible: leg.mapsUrl.toString().length > 0
            text: "用 Apple 地图导航"
            symbol: "figure.walk"
            pixelSize: Theme.fontSize.callout
            rightPadding: 8
            url: leg.mapsUrl
            Accessible.name: leg.mapsLabel
        }
        LinkButton {
            objectName: "legOsmLink"
            visible: leg.osmUrl.toString().length > 0
            text: "在 OpenStreetMap 查看步行路线"
            pixelSize: Theme.fontSize.callout
            rightPadding: 8
            url: leg.osmUrl
            Accessible.name: leg.osmLabel
        }
        LinkButton {
            objectName: "estimateButton"
            visible: leg.estimateState === PlanLegEstimates.Idle
            text: "估算步行时间"
            pixelSize: Theme.fontSize.callout
            rightPadding: 8
            onClicked: leg.estimate()
        }
        BusyIndicator {
            objectName: "estimateProgress"
            visible: leg.estimateState === PlanLegEstimates.Loading
            running: visible
            implicitWidth: 24
            implicitHeight: 16
            padding: 0
            rightPadding: 8
            Accessible.name: "正在估算步行时间"
        }
        LinkButton {
            objectName: "cancelEstimate"
            visible: leg.estimateState === PlanLegEstimates.Loading
            text: "取消"
            pixelSize: Theme.fontSize.callout
            rightPadding: 8
            onClicked: leg.cancel()
        }
        LinkButton {
            objectName: "retryEstimate"
            visible: leg.estimateState === PlanLegEstimates.Unavailable
            text: "重试估算"
            pixelSize: Theme.fontSize.callout
            rightPadding: 8
            onClicked: leg.estimate()
        }
    }

    Label {
        objectName: "legEstimate"
        visible: !leg.samePlace && leg.text.length > 0
        text: leg.text
        color: Theme.secondaryText
        font.pixelSize: Theme.fontSize.callout
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
    Label {
        objectName: "legFailureReason"
        visible: !leg.samePlace && leg.reason.length > 0
        text: leg.reason
        color: Theme.secondaryText
        font.pixelSize: Theme.fontSize.body
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
}
