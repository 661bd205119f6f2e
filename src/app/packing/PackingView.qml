import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The packing page of the current city and month: the month's usual climate and
// two checklists whose ticks are kept per city and month.
ScrollView {
    id: page
    required property kelvoCity city
    required property int month
    signal monthPicked(int month)
    signal chooseCity()

    readonly property PackingModel model: PackingModel {
        city: page.city
        month: page.month
    }
    readonly property real contentSpan: Math.min(page.availableWidth, 1050)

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
            Label { text: "出发月份"; font.pixelSize: Theme.fontSize.headline }
            ComboBox {
                objectName: "monthPicker"
                Accessible.name: "出发月份"
                font.pixelSize: Theme.fontSize.headline
                model: ["1 月", "2 月", "3 月", "4 月", "5 月", "6 月",
                        "7 月", "8 月", "9 月", "10 月", "11 月", "12 月"]
                currentIndex: page.month - 1
                onActivated: index => page.monthPicked(index + 1)
            }
        }

        // The month's usual climate.
        Rectangle {
            objectName: "climateCard"
            Layout.fillWidth: true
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
                        text: page.model.headline
                        font.pixelSize: Theme.fontSize.headline
                        font.bold: true
                    }
                    Label {
                        objectName: "noTemperatures"
                        visible: !page.model.hasTemperatures
                        text: "暂无可用的月度温度数据"
                        color: Theme.secondaryText
                    }
                    RowLayout {
                        visible: page.model.hasTemperatures
                        spacing: 10
                        Label {
                            objectName: "temperatures"
                            text: page.model.temperatureText
                            font.pixelSize: Theme.fontSize.figure
                            font.weight: Font.DemiBold
                        }
                        Label {
                            text: "月均日低温 / 高温"
                            color: Theme.secondaryText
                            Layout.alignment: Qt.AlignBaseline
                        }
                    }
                    RowLayout {
                        visible: page.model.rainText.length > 0
                        spacing: 5
                        Symbol { name: "drop"; color: Theme.text }
                        Label { objectName: "rain"; text: page.model.rainText }
                    }
                    Label {
                        objectName: "sourceText"
                        visible: page.model.sourceUrl.toString().length === 0
                        text: page.model.source
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: "sourceLink"
                        visible: page.model.sourceUrl.toString().length > 0
                        text: page.model.source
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
                            onClicked: Desktop.openUrl(page.model.sourceUrl)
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
