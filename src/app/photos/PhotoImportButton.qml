import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Kelvo

// "导入巡礼照片": a menu of the desktop's choosers, photos or a folder, whose
// choice `model` imports. `compact` shows the symbol alone, its name as the
// tooltip (the progress line while an import runs).
Button {
    id: button
    required property PhotoImportModel model
    property bool compact: false

    text: "导入巡礼照片"
    icon.source: "image://symbol/photo"
    display: compact ? AbstractButton.IconOnly : AbstractButton.TextBesideIcon
    // Compact: a square, not the style's least button width.
    implicitWidth: compact ? implicitHeight
                           : Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                      implicitContentWidth + leftPadding + rightPadding)
    enabled: !model.importing
    Accessible.name: text
    ToolTip.text: model.importing ? model.progressLine : text
    ToolTip.visible: compact && hovered
    ToolTip.delay: 400
    onClicked: chooser.popup(button, 0, button.height)

    Menu {
        id: chooser
        MenuItem { objectName: "choosePhotos"; text: "选择照片…"; onTriggered: fileDialog.open() }
        MenuItem { objectName: "chooseFolder"; text: "选择文件夹…"; onTriggered: folderDialog.open() }
    }
    FileDialog {
        id: fileDialog
        title: "导入巡礼照片"
        fileMode: FileDialog.OpenFiles
        acceptLabel: "导入"
        rejectLabel: "取消"
        nameFilters: ["照片 (*.jpg *.jpeg *.png *.webp *.heic *.heif *.JPG *.JPEG *.PNG *.WEBP *.HEIC *.HEIF)"]
        onAccepted: button.model.importUrls(selectedFiles)
    }
    FolderDialog {
        id: folderDialog
        title: "导入巡礼照片文件夹"
        acceptLabel: "导入"
        rejectLabel: "取消"
        onAccepted: button.model.importUrls([selectedFolder])
    }
}
