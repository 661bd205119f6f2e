import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The packing page of the current city and month: the month's usual climate and
// two checklists whose ticks are kept per city and month.
ScrollView {
    id: page
    objectName: "packingView"
    required property kelvoCity city
    required property int month
    signal monthPicked(int month)
    signal chooseCity()

    readonly property PackingModel model: PackingModel {
        city: page.city
        month: page.month
    }
    readonly property real contentSpan: Math.min(page.availableWidth, 1050)
    // Set dates decide the month the rest of the app travels in.
    readonly property int tripMonth: model.tripMonth
    onTripMonthChanged: if (tripMonth > 0 && tripMonth !== month) monthPicked(tripMonth)
    Component.onCompleted: if (tripMonth > 0 && tripMonth !== month) monthPicked(tripMonth)

    TripDatesSheet {
        id: tripSheet
        model: page.model
        onDismissed: shown = false
    }

    contentWidth: availableWidth
    contentHeight: column.implicitHeight + 56
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    background: Rectangle { color: Theme.paper }

    ColumnLayout {
        id: column
        x: (page.availableWidth - page.contentSpan) / 2 + 28
        y: 28
        width: page.contentSpan - 56
        spacing: 18

        PageHeading {
            Layout.fillWidth: true
            kicker: "行前装备"
            title: "月度旅行清单"
            subtitle: "看看目的地当月通常穿什么、带什么。"
        }

        // The city's year: which month to go.
        ColumnLayout {
            Layout.fillWidth: true
            visible: page.model.yearMonths.length > 0
            spacing: 8
            Label {
                text: "全年气候"
                font.pixelSize: Theme.fontSize.headline
                font.bold: true
                Accessible.role: Accessible.Heading
            }
            ClimateYearChart {
                objectName: "yearChart"
                Layout.fillWidth: true
                months: page.model.yearMonths
                description: page.model.yearText
                // Set dates decide the month.
                interactive: !page.model.hasTrip
                onPicked: month => page.monthPicked(month)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Button {
                objectName: "packingCityButton"
                Accessible.name: page.city.name
                padding: 10
                contentItem: RowLayout {
                    spacing: 7
                    Symbol { name: "mappin.circle"; color: Theme.accent; size: 18 }
                    Label { text: page.city.name; font.pixelSize: Theme.fontSize.headline }
                }
                onClicked: page.chooseCity()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "tripDatesButton"
                readonly property string label: page.model.hasTrip ? page.model.tripText : "设置旅行日期"
                Accessible.name: label
                padding: 10
                contentItem: RowLayout {
                    spacing: 7
                    Symbol { name: "calendar"; color: Theme.accent; size: 18 }
                    Label { text: parent.parent.label; font.pixelSize: Theme.fontSize.headline }
                }
                onClicked: tripSheet.shown = true
            }
            Label { text: "出发月份"; font.pixelSize: Theme.fontSize.headline }
            ComboBox {
                objectName: "monthPicker"
                Accessible.name: "出发月份"
                font.pixelSize: Theme.fontSize.headline
                // While dates are set, the departure's month.
                enabled: !page.model.hasTrip
                model: ["1 月", "2 月", "3 月", "4 月", "5 月", "6 月",
                        "7 月", "8 月", "9 月", "10 月", "11 月", "12 月"]
                currentIndex: page.month - 1
                onActivated: index => page.monthPicked(index + 1)
            }
        }

        // A trip whose days have passed.
        RowLayout {
            Layout.fillWidth: true
            visible: page.model.tripPast
            spacing: 10
            Label {
                objectName: "tripPast"
                text: "行程已结束"
                color: Theme.secondaryText
                Layout.fillWidth: true
            }
            Button {
                objectName: "clearPastTrip"
                text: "清除日期"
                onClicked: page.model.clearTrip()
            }
        }

        ClimateCard {
            Layout.fillWidth: true
            model: page.model
        }

        ForecastDays {
            objectName: "forecastDays"
            Layout.fillWidth: true
            visible: page.model.showsForecast
            model: page.model
        }

        // How far the two lists are ticked off.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                spacing: 9
                Label {
                    text: "装备清单"
                    font.pixelSize: Theme.fontSize.headline
                    font.bold: true
                    Accessible.role: Accessible.Heading
                    Layout.alignment: Qt.AlignBaseline
                }
                Label {
                    objectName: "progressText"
                    text: page.model.progressText
                    color: Theme.secondaryText
                    Layout.alignment: Qt.AlignBaseline
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "resetButton"
                    text: "重置本月进度"
                    enabled: page.model.hasProgress
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "取消该城市和月份的所有勾选"
                    Accessible.description: "取消该城市和月份的所有勾选"
                    onClicked: page.model.resetProgress()
                }
            }
            ProgressBar {
                objectName: "progressBar"
                Layout.fillWidth: true
                visible: page.model.total >= 1
                from: 0
                to: Math.max(1, page.model.total)
                value: page.model.done
                Accessible.ignored: true
            }
            SaveFailureNotice {
                objectName: "checklistSaveFailure"
                maximumWidth: parent.width
                text: page.model.saveFailure
                onClosed: page.model.dismissSaveFailure()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 15
            PackingCard {
                objectName: "clothingCard"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                title: "穿什么"
                icon: "tshirt"
                items: page.model.clothing
                onToggled: (name, checked) => page.model.setChecked("clothing", name, checked)
            }
            PackingCard {
                objectName: "itemsCard"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                title: "带什么"
                icon: "suitcase"
                items: page.model.items
                onToggled: (name, checked) => page.model.setChecked("items", name, checked)
            }
        }
    }
}
