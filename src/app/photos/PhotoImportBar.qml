import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kelvo

// "导入巡礼照片": photos or a folder from the desktop's chooser, the progress
// line with its cancel, what the last import did, and the match distance.
ColumnLayout {
    id: bar
    readonly property PhotoImportModel model: PhotoImportModel {}
    spacing: 6

    RowLayout {
        spacing: 8
        Button {
            id: importButton
            objectName: "importPhotos"
            text: "导入巡礼照片"
            enabled: !bar.model.importing
            onClicked: chooser.popup(importButton, 0, importButton.height)
            Menu {
                id: chooser
                MenuItem { objectName: "choosePhotos"; text: "选择照片…"; onTriggered: fileDialog.open() }
                MenuItem { objectName: "chooseFolder"; text: "选择文件夹…"; onTriggered: folderDialog.open() }
            }
        }
    }
    RowLayout {
        spacing: 8
        Label { text: "匹配距离"; color: Theme.secondaryText }
        ComboBox {
            objectName: "matchRadius"
            implicitWidth: 90
            model: bar.model.radiusChoices
            displayText: currentValue + " 米"
            currentIndex: bar.model.radiusChoices.indexOf(bar.model.matchRadius)
            Accessible.name: "照片与取景地的匹配距离"
            onActivated: index => bar.model.matchRadius = bar.model.radiusChoices[index]
        }
    }
    RowLayout {
        visible: bar.model.importing
        spacing: 8
        BusyIndicator { implicitWidth: 18; implicitHeight: 18; padding: 0; running: parent.visible }
        Label { objectName: "importProgress"; text: bar.model.progressLine }
        Button { objectName: "cancelImport"; text: "取消"; flat: true; onClicked: bar.model.cancel() }
    }
    Label {
        objectName: "importResult"
        visible: !bar.model.importing && text.length > 0
        Layout.fillWidth: true
        text: bar.model.resultLine
        color: Theme.secondaryText
        wrapMode: Text.Wrap
        ToolTip.text: bar.model.skippedLines.join("\n")
        ToolTip.visible: skippedHover.hovered && bar.model.skippedLines.length > 0
        HoverHandler { id: skippedHover }
    }

    FileDialog {
        id: fileDialog
        title: "导入巡礼照片"
        fileMode: FileDialog.OpenFiles
        acceptLabel: "导入"
        rejectLabel: "取消"
        nameFilters: ["照片 (*.jpg *.jpeg *.png *.webp *.heic *.heif *.JPG *.JPEG *.PNG *.WEBP *.HEIC *.HEIF)"]
        onAccepted: bar.model.importUrls(selectedFiles)
    }
    FolderDialog {
        id: folderDialog
        title: "导入巡礼照片文件夹"
        acceptLabel: "导入"
        rejectLabel: "取消"
        onAccepted: bar.model.importUrls([selectedFolder])
    }
}
