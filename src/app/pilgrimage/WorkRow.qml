import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// One work in the browser's list; the whole rounded card is the button.
AbstractButton {
    id: row
    required property double workId
    required property string title
    required property string region
    required property bool selected

    padding: 9
    Accessible.name: title
    Accessible.selected: selected
    Accessible.role: Accessible.Button
    background: Rectangle {
        radius: 9
        color: row.selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12) : Theme.surface
    }
    contentItem: RowLayout {
        spacing: 9
        Symbol { name: "film"; color: Theme.accent; size: 16 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: row.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: row.region
                font.pixelSize: 12
                color: Theme.secondaryText
                // Room for "需联网" and the number that tells works of one title apart.
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
        }
        Symbol { visible: row.selected; name: "checkmark"; color: Theme.accent; size: 16 }
    }
}
