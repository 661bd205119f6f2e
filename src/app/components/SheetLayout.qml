import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The frame of every modal sheet: title bar with "关闭" (also Escape), a divider and
// a scrolling column. Show it with `shown`; it emits dismissed() when it closes.
Popup {
    id: sheet
    property string title
    property bool shown: false
    // The content scrolls itself (a list that makes only the rows in view): the
    // column then fills the sheet, which has no scroll bar of its own.
    property bool scrollsItself: false
    default property alias content: column.data
    readonly property alias scrollView: scroll
    readonly property alias contentColumn: column
    signal dismissed()

    function dismiss() { close() }
    // Scrolls the column just enough for `item`, one of its rows, to show whole.
    function showInView(item) {
        const flick = scroll.contentItem
        const top = item.mapToItem(column, 0, 0).y + column.y
        if (top < flick.contentY)
            flick.contentY = top - column.y
        else if (top + item.height > flick.contentY + flick.height)
            flick.contentY = top + item.height + column.y - flick.height
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 510
    height: 470
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onShownChanged: shown ? open() : close()
    onClosed: dismissed()
    Component.onCompleted: if (shown) open()

    background: Rectangle {
        color: Theme.paper
        radius: 10
        border.color: Theme.separator
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 18
            Label {
                text: sheet.title
                font.pixelSize: Theme.fontSize.title1
                font.bold: true
                Layout.fillWidth: true
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
            }
            Button {
                objectName: "sheetCloseButton"
                text: "关闭"
                onClicked: sheet.dismiss()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            // The column's own y does not count in its implicit height: add both paddings.
            contentHeight: sheet.scrollsItself ? availableHeight : column.implicitHeight + 36
            ScrollBar.vertical.policy: sheet.scrollsItself ? ScrollBar.AlwaysOff : ScrollBar.AlwaysOn
            clip: true

            ColumnLayout {
                id: column
                x: 18
                y: 18
                width: scroll.availableWidth - 36
                height: sheet.scrollsItself ? scroll.availableHeight - 36 : implicitHeight
                spacing: 11
            }
        }
    }
}
