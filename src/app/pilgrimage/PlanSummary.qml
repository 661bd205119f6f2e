import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The plan's summary: how many stops, the estimate of the whole walk (asking
// for it, its progress, its total and what is still missing).
ColumnLayout {
    id: summary
    required property PilgrimageItineraryModel plan
    spacing: 4

    RowLayout {
        objectName: "planSummary"
        Layout.fillWidth: true
        spacing: 8
        Label {
            objectName: "planStopCount"
            text: summary.plan.stopCount + " 站"
            color: Theme.secondaryText
            font.pixelSize: 14
            font.weight: Font.Medium
        }
        Label {
            visible: summary.plan.stopCount === 1
            text: "再加一站即可规划步行。"
            color: Theme.secondaryText
            font.pixelSize: 14
        }
        Item { Layout.fillWidth: true }
        BusyIndicator {
            visible: summary.plan.estimatingAll
            running: visible
            implicitWidth: 16
            implicitHeight: 16
            padding: 0
            Accessible.ignored: true
        }
        Label {
            objectName: "estimateAllProgress"
            visible: summary.plan.estimatingAll
            text: summary.plan.progressText
            color: Theme.secondaryText
            font.pixelSize: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        LinkButton {
            objectName: "cancelEstimateAll"
            visible: summary.plan.estimatingAll
            text: "取消"
            pixelSize: 14
            onClicked: summary.plan.cancelEstimateAll()
        }
        LinkButton {
            objectName: "estimateAll"
            visible: summary.plan.stopCount >= 2 && summary.plan.estimateAllLabel.length > 0
            text: summary.plan.estimateAllLabel
            symbol: "figure.walk"
            pixelSize: 14
            onClicked: summary.plan.estimateAll()
        }
    }

    Label {
        objectName: "planTotal"
        Layout.fillWidth: true
        visible: text.length > 0
        text: summary.plan.totalText
        font.pixelSize: 14
        font.weight: Font.Medium
        wrapMode: Text.Wrap
    }
    Label {
        objectName: "planMissing"
        Layout.fillWidth: true
        visible: text.length > 0
        text: summary.plan.missingText
        color: Theme.secondaryText
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }
}
