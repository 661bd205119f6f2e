import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The weather the advice is made for: the month's usual climate, or the trip's
// days, with what it was worked out from and where the figures come from.
Rectangle {
    id: card
    required property PackingModel model
    objectName: "climateCard"
    implicitHeight: climate.implicitHeight + 38
    radius: 15
    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.1)

    RowLayout {
        id: climate
        x: 19
        y: 19
        width: parent.width - 38
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 7
            Label {
                objectName: "climateHeadline"
                text: card.model.headline
                font.pixelSize: Theme.fontSize.headline
                font.bold: true
            }
            Label {
                objectName: "noTemperatures"
                visible: !card.model.hasTemperatures
                text: "暂无可用的月度温度数据"
                color: Theme.secondaryText
            }
            RowLayout {
                visible: card.model.hasTemperatures
                spacing: 10
                Label {
                    objectName: "temperatures"
                    text: card.model.temperatureText
                    font.pixelSize: Theme.fontSize.figure
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "temperatureCaption"
                    text: card.model.temperatureCaption
                    color: Theme.secondaryText
                    Layout.alignment: Qt.AlignBaseline
                }
            }
            RowLayout {
                visible: card.model.rainText.length > 0
                spacing: 5
                Symbol { name: "drop"; color: Theme.text }
                Label { objectName: "rain"; text: card.model.rainText }
            }
            Label {
                objectName: "basisText"
                visible: text.length > 0
                text: card.model.basisText
                font.bold: true
                Layout.fillWidth: true
                wrapMode: Text.Wrap
            }
            // The climate could not be had: say so, and offer to ask again.
            RowLayout {
                Layout.fillWidth: true
                visible: card.model.climateFailure.length > 0
                spacing: 10
                Label {
                    objectName: "climateFailure"
                    text: card.model.climateFailure
                    color: Theme.secondaryText
                }
                Button {
                    objectName: "climateRetry"
                    text: "重试"
                    onClicked: card.model.retry()
                }
                Item { Layout.fillWidth: true }
            }
            Label {
                objectName: "sourceText"
                visible: card.model.climateFailure.length === 0 && card.model.sourceUrl.toString().length === 0
                text: card.model.source
                color: Theme.secondaryText
                Layout.fillWidth: true
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "sourceLink"
                visible: card.model.sourceUrl.toString().length > 0
                text: card.model.source
                color: Theme.accent
                font.underline: linkArea.containsMouse
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Link
                Accessible.name: text
                MouseArea {
                    id: linkArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: Desktop.openUrl(card.model.sourceUrl)
                }
            }
        }
        Symbol {
            name: "cloud.sun"
            color: Theme.accent
            size: 43
            Layout.alignment: Qt.AlignTop
        }
    }
}
