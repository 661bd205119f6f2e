import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The forecast of the trip's days: a tile per day (date, sky, low / high, rain
// and its chance, or "暂无预报"), the line that says why none came, and the credit.
ColumnLayout {
    id: forecast
    required property PackingModel model
    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        spacing: 9
        Label {
            text: "天气预报"
            font.pixelSize: Theme.fontSize.headline
            font.bold: true
            Accessible.role: Accessible.Heading
        }
        Label {
            objectName: "forecastNotice"
            visible: text.length > 0
            text: forecast.model.forecastNotice
            color: Theme.secondaryText
            Layout.fillWidth: true
            wrapMode: Text.Wrap
        }
        Item { Layout.fillWidth: true; visible: forecast.model.forecastNotice.length === 0 }
        Button {
            objectName: "forecastRetry"
            visible: forecast.model.forecastFailed
            text: "重试"
            onClicked: forecast.model.retry()
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        visible: forecast.model.forecastDays.length > 0
        Repeater {
            model: forecast.model.forecastDays
            delegate: Rectangle {
                id: tile
                required property var modelData
                objectName: "forecastDay:" + modelData.date
                width: 112
                implicitHeight: tileColumn.implicitHeight + 20
                height: implicitHeight
                radius: 10
                color: Theme.surface
                Accessible.role: Accessible.StaticText
                Accessible.name: [modelData.date, modelData.weekday || "", modelData.sky || "",
                                  modelData.temperatures, modelData.rain || "", modelData.chance || ""].filter(t => t.length > 0).join("，")

                ColumnLayout {
                    id: tileColumn
                    x: 10
                    y: 10
                    width: tile.width - 20
                    spacing: 3
                    Label {
                        text: tile.modelData.date
                        font.bold: true
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        visible: text.length > 0
                        text: tile.modelData.weekday || ""
                        color: Theme.secondaryText
                    }
                    RowLayout {
                        visible: tile.modelData.known && (tile.modelData.sky || "").length > 0
                        spacing: 5
                        Symbol { name: tile.modelData.symbol || ""; color: Theme.accent; size: 20 }
                        Label { text: tile.modelData.sky || "" }
                    }
                    Label {
                        objectName: "forecastTemperatures"
                        text: tile.modelData.temperatures
                        font.bold: tile.modelData.known
                        color: tile.modelData.known ? Theme.text : Theme.secondaryText
                    }
                    Repeater {
                        model: [tile.modelData.rain || "", tile.modelData.chance || ""]
                        delegate: Label {
                            required property string modelData
                            visible: modelData.length > 0
                            text: modelData
                            color: Theme.secondaryText
                            font.pixelSize: Theme.fontSize.footnote
                        }
                    }
                }
            }
        }
    }

    LinkButton {
        objectName: "forecastCredit"
        // Unless the card above credits it already.
        visible: forecast.model.forecastDays.length > 0 && forecast.model.source !== forecast.model.forecastCredit
        text: forecast.model.forecastCredit
        url: forecast.model.forecastCreditUrl
        pixelSize: Theme.fontSize.footnote
    }
}
