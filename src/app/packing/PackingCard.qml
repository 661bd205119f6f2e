import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// One checklist: a title with its symbol and a checkbox row per item.
Rectangle {
    id: card
    property string title
    property string icon
    // {name, description, checked}
    property var items: []
    signal toggled(string name, bool checked)

    implicitHeight: list.implicitHeight + 34
    radius: 15
    color: Theme.surface

    ColumnLayout {
        id: list
        x: 17
        y: 17
        width: card.width - 34
        spacing: 12

        RowLayout {
            spacing: 7
            Symbol { name: card.icon; color: Theme.accent; size: 19 }
            Label {
                text: card.title
                color: Theme.accent
                font.pixelSize: 19
                font.bold: true
                Accessible.role: Accessible.Heading
            }
        }

        Repeater {
            model: card.items
            delegate: CheckBox {
                id: row
                required property var modelData
                objectName: "packingItem:" + modelData.name
                Layout.fillWidth: true
                text: modelData.name // also places the indicator at the leading edge
                checked: modelData.checked
                Accessible.name: modelData.name
                Accessible.description: modelData.description
                onToggled: card.toggled(modelData.name, checked)
                contentItem: ColumnLayout {
                    spacing: 3
                    Label {
                        text: row.modelData.name
                        font.pixelSize: 15
                        font.bold: true
                        leftPadding: row.indicator.width + row.spacing
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        text: row.modelData.description
                        color: Theme.secondaryText
                        leftPadding: row.indicator.width + row.spacing
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
