import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// One checklist: a title with its symbol and a checkbox row per item.
Rectangle {
    id: card
    property string title
    property string icon
    property PackingChecklistModel items
    signal toggled(string name, bool checked)

    implicitHeight: list.implicitHeight + 34
    radius: 15
    color: Theme.surface

    // A positioner, not a layout: with rows removed one at a time (the advice's
    // source changed), Qt 6.4's column layout crashed on a row already gone.
    Column {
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
                font.pixelSize: Theme.fontSize.title2
                font.bold: true
                Accessible.role: Accessible.Heading
            }
        }

        Repeater {
            model: card.items
            delegate: CheckBox {
                id: row
                required property var model
                objectName: "packingItem:" + row.model.name
                width: list.width
                text: row.model.name // also places the indicator at the leading edge
                checked: row.model.checked
                Accessible.name: row.model.name
                Accessible.description: row.model.description
                onToggled: {
                    card.toggled(row.model.name, checked)
                    // The stored tick decides what shows, also after a reset.
                    checked = Qt.binding(() => row.model.checked)
                }
                contentItem: ColumnLayout {
                    spacing: 3
                    Label {
                        text: row.model.name
                        font.pixelSize: Theme.fontSize.headline
                        font.bold: true
                        leftPadding: row.indicator.width + row.spacing
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        text: row.model.description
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
