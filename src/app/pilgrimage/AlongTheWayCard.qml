import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The card of another work's landmark found along the walk: its still (the
// placeholder while it cannot be loaded), its name and work, a way to that
// work's page and one to put the landmark in that work's plan. Escape or a
// press outside closes it, and so does the landmark leaving the found ones.
Popup {
    id: card
    required property PlanAlongTheWay alongTheWay
    // The found landmark's entry; the landmark is held by its work and ID, as
    // the found list is found anew while the card is open.
    property var entry: ({})
    property string still: ""
    property bool added: false
    signal openWorkRequested(double workId)

    // Opens the card for the found landmark `pin`, its tip at `point` of `parent`.
    function show(pin, point) {
        entry = pin
        still = alongTheWay.still(pin.workId, pin.pointId)
        added = alongTheWay.inWorkPlan(pin.workId, pin.pointId)
        // Above the pin or below it when the card fits on the map there, else
        // beside it, so that the pins around stay in sight.
        const above = point.y - height - 14, below = point.y + 14
        if (above >= 0 || below + height <= parent.height) {
            x = Math.round(point.x - width / 2)
            y = Math.round(above >= 0 ? above : below)
        } else {
            x = Math.round(point.x + 14 + width <= parent.width ? point.x + 14 : point.x - 14 - width)
            y = Math.round(point.y - height / 2)
        }
        open()
        openWork.forceActiveFocus()
    }

    objectName: "alongTheWayCard"
    width: 292
    padding: 12
    margins: 8
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        color: Theme.paper
        radius: 10
        border.color: Theme.separator
    }

    contentItem: ColumnLayout {
        spacing: 8
        Connections {
            target: card.alongTheWay
            function onFoundChanged() {
                if (card.opened && !card.alongTheWay.isFound(card.entry.workId, card.entry.pointId))
                    card.close()
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.round(width * 9 / 16)
            PhotoView {
                objectName: "alongTheWayStill"
                anchors.fill: parent
                found: card.still
                symbol: "photo"
            }
            CornerMask {
                anchors.fill: parent
                radius: 8
                color: Theme.paper
            }
        }
        Label {
            objectName: "alongTheWayName"
            Layout.fillWidth: true
            text: card.entry.landmarkName ?? ""
            font.pixelSize: Theme.fontSize.headline
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Label {
            objectName: "alongTheWayWork"
            Layout.fillWidth: true
            text: card.entry.workTitle ?? ""
            color: Theme.secondaryText
            font.pixelSize: Theme.fontSize.body
            elide: Text.ElideRight
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Button {
                id: openWork
                objectName: "openAlongTheWayWork"
                text: "查看这部作品"
                onClicked: {
                    const workId = card.entry.workId
                    card.close()
                    card.openWorkRequested(workId)
                }
            }
            ProminentButton {
                objectName: "addToAlongTheWayPlan"
                visible: !card.added
                text: "加入这部作品的路线"
                onClicked: card.added = card.alongTheWay.addToWorkPlan(card.entry.workId, card.entry.pointId)
            }
        }
        RowLayout {
            objectName: "alongTheWayAdded"
            visible: card.added
            Layout.fillWidth: true
            spacing: 6
            Symbol { name: "checkmark.circle.fill"; color: Theme.accent; size: 16 }
            Label {
                Layout.fillWidth: true
                text: "已加入《" + (card.entry.workTitle ?? "") + "》的路线"
                font.pixelSize: Theme.fontSize.body
                wrapMode: Text.Wrap
            }
        }
    }
}
