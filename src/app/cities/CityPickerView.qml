import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The sheet in which the destination is chosen: the catalog's cities at first,
// then, while typing, local matches and the geocoding service's places.
SheetLayout {
    id: picker
    required property kelvoCity city
    signal choose(kelvoCity city)
    readonly property CityPickerModel pickerModel: CityPickerModel {}
    title: "选择城市"

    onOpened: {
        pickerModel.open()
        queryField.forceActiveFocus()
    }
    Connections {
        target: picker
        function onClosed() { picker.pickerModel.close() }
    }

    // ↓/↑ move the focus from the field through the results and back.
    function focusRow(index) {
        if (index < 0)
            queryField.forceActiveFocus(Qt.BacktabFocusReason)
        else if (index < results.count)
            results.itemAt(index).forceActiveFocus(Qt.TabFocusReason)
    }
    function chooseCity(city) {
        picker.choose(city)
        picker.dismiss()
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        TextField {
            id: queryField
            objectName: "cityQueryField"
            Layout.fillWidth: true
            placeholderText: "输入城市名，例如 巴黎或 Oslo"
            Accessible.name: "城市名称"
            text: picker.pickerModel.query
            onTextEdited: picker.pickerModel.query = text
            onAccepted: picker.pickerModel.search()
            Keys.onDownPressed: picker.focusRow(0)
        }
        ProminentButton {
            objectName: "citySearchButton"
            text: "搜索"
            onClicked: picker.pickerModel.search()
        }
    }

    RowLayout {
        objectName: "cityStatusRow"
        Layout.fillWidth: true
        visible: picker.pickerModel.statusShown
        spacing: 8
        BusyIndicator {
            visible: picker.pickerModel.searching
            running: visible
            implicitWidth: 20
            implicitHeight: 20
            padding: 0
        }
        Label {
            objectName: "cityStatusText"
            Layout.fillWidth: true
            text: picker.pickerModel.statusText
            color: picker.pickerModel.searching ? Theme.text : Theme.secondaryText
            wrapMode: Text.Wrap
        }
    }

    Repeater {
        id: results
        objectName: "cityResults"
        model: picker.pickerModel.results
        delegate: AbstractButton {
            id: row
            required property var modelData
            required property int index
            readonly property bool current: modelData.id === picker.city.id
            objectName: "cityRow-" + modelData.id
            Layout.fillWidth: true
            padding: 8
            Accessible.name: modelData.name
            onClicked: picker.chooseCity(modelData)
            Keys.onDownPressed: picker.focusRow(index + 1)
            Keys.onUpPressed: picker.focusRow(index - 1)
            Keys.onReturnPressed: picker.chooseCity(modelData)
            Keys.onEnterPressed: picker.chooseCity(modelData)
            onActiveFocusChanged: if (activeFocus) picker.showInView(row)
            background: Rectangle {
                radius: 8
                color: row.activeFocus ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.16)
                     : row.hovered ? Qt.darker(Theme.surface, 1.04) : Theme.surface
            }
            contentItem: RowLayout {
                spacing: 10
                Symbol {
                    name: "mappin.circle"
                    color: Theme.accent
                    size: 18
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.name
                        font.pixelSize: Theme.fontSize.headline
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: row.modelData.native !== row.modelData.name || row.modelData.country !== ""
                        text: row.modelData.region
                        font.pixelSize: Theme.fontSize.body
                        color: Theme.secondaryText
                        elide: Text.ElideRight
                    }
                }
                Symbol {
                    objectName: "currentCityMark"
                    visible: row.current
                    name: "checkmark.circle.fill"
                    color: Theme.accent
                    size: 18
                }
            }
        }
    }
}
