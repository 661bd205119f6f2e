import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// One work in the browser's list; the whole rounded card is the button. Tab
// reaches the list at its current row (the selected work's); ↑ and ↓ move the
// focus along the rows, Space and Return open the focused one.
AbstractButton {
    id: row
    required property int index
    required property double workId
    required property string title
    required property string region
    required property bool selected

    function focusRow(to) {
        const list = row.ListView.view
        if (to < 0 || to >= list.count)
            return
        list.currentIndex = to
        list.currentItem.forceActiveFocus(Qt.TabFocusReason)
    }

    // A row keeps its stop while it holds the focus, even once it is no longer current.
    focusPolicy: ListView.isCurrentItem || activeFocus ? Qt.StrongFocus : Qt.ClickFocus
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    Keys.onUpPressed: row.focusRow(index - 1)
    Keys.onDownPressed: row.focusRow(index + 1)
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
                font.pixelSize: Theme.fontSize.headline
                font.weight: Font.DemiBold
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: row.region
                font.pixelSize: Theme.fontSize.footnote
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
