import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// "跳过的文件": what the last import left out, grouped by why, each with the
// folder it lies in. Only the rows in view are made: a folder may hold thousands.
SheetLayout {
    id: sheet
    required property SkippedFilesModel files

    title: "跳过的文件"
    scrollsItself: true

    Label {
        Layout.fillWidth: true
        text: "以下 " + sheet.files.count + " 项没有导入。"
        color: Theme.secondaryText
        wrapMode: Text.Wrap
    }
    ListView {
        objectName: "skippedList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: sheet.visible ? sheet.files : null
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        section.property: "reason"
        section.delegate: Label {
            required property string section
            objectName: "skippedReason"
            width: ListView.view.width
            topPadding: 10
            bottomPadding: 4
            text: section
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }
        delegate: ColumnLayout {
            id: row
            required property string name
            required property string folder
            required property bool isFolder
            width: ListView.view.width - 12
            spacing: 1
            Label {
                objectName: "skippedName"
                Layout.fillWidth: true
                text: row.isFolder ? row.name + "/" : row.name
                elide: Text.ElideMiddle
            }
            Label {
                Layout.fillWidth: true
                Layout.bottomMargin: 6
                text: row.folder
                color: Theme.secondaryText
                font.pixelSize: Theme.fontSize.footnote
                elide: Text.ElideMiddle
            }
        }
    }
}
