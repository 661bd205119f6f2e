import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The plan's summary: how many stops; the estimate of the whole walk (asking
// for it, its progress, its total, what failed and why, what is still
// missing); putting the stops in the order of the shortest walk.
ColumnLayout {
    id: summary
    required property PilgrimageItineraryModel plan
    readonly property PlanLegEstimates estimates: plan.estimates
    spacing: 4

    RowLayout {
        objectName: "planSummary"
        Layout.fillWidth: true
        spacing: 8
        Label {
            objectName: "planStopCount"
            text: summary.plan.stopCount + " 站"
            color: Theme.secondaryText
            font.pixelSize: Theme.fontSize.callout
            font.weight: Font.Medium
        }
        Label {
            visible: summary.plan.stopCount === 1
            text: "再加一站即可规划步行。"
            color: Theme.secondaryText
            font.pixelSize: Theme.fontSize.callout
        }
        Item { Layout.fillWidth: true }
        BusyIndicator {
            visible: summary.estimates.estimatingAll || summary.plan.sorting
            running: visible
            implicitWidth: 16
            implicitHeight: 16
            padding: 0
            Accessible.ignored: true
        }
        Label {
            objectName: "estimateAllProgress"
            visible: summary.estimates.estimatingAll
            text: summary.estimates.progressText
            color: Theme.secondaryText
            font.pixelSize: Theme.fontSize.callout
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        LinkButton {
            objectName: "cancelEstimateAll"
            visible: summary.estimates.estimatingAll
            text: "取消"
            pixelSize: Theme.fontSize.callout
            onClicked: summary.estimates.cancelAll()
        }
        Label {
            objectName: "estimateFailure"
            visible: text.length > 0
            text: summary.estimates.failureText
            color: Theme.secondaryText
            font.pixelSize: Theme.fontSize.callout
            elide: Text.ElideRight
            Layout.maximumWidth: 380
        }
        LinkButton {
            objectName: "estimateAll"
            visible: summary.plan.stopCount >= 2 && summary.estimates.estimateAllLabel.length > 0
            text: summary.estimates.estimateAllLabel
            symbol: "figure.walk"
            pixelSize: Theme.fontSize.callout
            onClicked: summary.estimates.estimateAll()
        }
        LinkButton {
            objectName: "sortByWalk"
            visible: summary.plan.canSort
            enabled: !summary.plan.sorting
            text: "按最短步行排序"
            symbol: "point.topleft.down.to.point.bottomright.curvepath"
            pixelSize: Theme.fontSize.callout
            onClicked: summary.plan.sortByWalk()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        visible: summary.plan.canSort
        spacing: 8
        Item { Layout.fillWidth: true }
        CheckBox {
            objectName: "keepLastStop"
            text: "终点也保持不变"
            font.pixelSize: Theme.fontSize.body
            padding: 0
            checked: summary.plan.keepLastStop
            onToggled: summary.plan.keepLastStop = checked
        }
    }

    Label {
        objectName: "sortNote"
        Layout.fillWidth: true
        visible: text.length > 0
        text: summary.plan.sortNote
        color: Theme.secondaryText
        font.pixelSize: Theme.fontSize.body
        wrapMode: Text.Wrap
    }
    Label {
        objectName: "planTotal"
        Layout.fillWidth: true
        visible: text.length > 0
        text: summary.estimates.totalText
        font.pixelSize: Theme.fontSize.callout
        font.weight: Font.Medium
        wrapMode: Text.Wrap
    }
    Label {
        objectName: "planMissing"
        Layout.fillWidth: true
        visible: text.length > 0
        text: summary.estimates.missingText
        color: Theme.secondaryText
        font.pixelSize: Theme.fontSize.body
        wrapMode: Text.Wrap
    }
}
