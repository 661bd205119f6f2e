import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kelvo

// "生成对比图": the still beside the user's photo for one landmark (with a
// preview and the crop shift), or for every visited landmark of a work at once
// into a folder. The photo's position stays out unless "保留照片位置信息" is ticked.
// What cannot be made now is said at the top, before a file or folder is chosen.
SheetLayout {
    id: sheet
    required property double workId
    property string pointId // empty: every visited landmark
    readonly property ComparisonModel model: ComparisonModel { workId: sheet.workId; pointId: sheet.pointId }
    readonly property bool single: pointId.length > 0
    readonly property bool png: format.currentIndex === 1
    // Saving waits for this answer when a file would be replaced.
    property url pendingTarget

    title: single ? "生成对比图" : "为已巡礼的地标生成对比图"
    width: 640
    height: Math.min(560, parent ? parent.height - 40 : 560)
    onOpened: model.load()

    // The dialog of the one file or of the set's folder, opening in `folder`.
    function choose(folder) {
        if (single) {
            fileDialog.currentFolder = folder
            fileDialog.selectedFile = model.suggestedFile(folder, png)
            fileDialog.open()
            // Qt's own dialog, shown where the desktop offers none, replaces a
            // file without asking; the desktop's asks by itself.
            fileDialog.qtOwn = holdsQtFileDialog(Overlay.overlay)
        } else {
            folderDialog.currentFolder = folder
            folderDialog.open()
        }
    }
    function holdsQtFileDialog(item) {
        if (item.objectName === "fileNameTextField" && item.visible)
            return true
        const children = item.children !== undefined ? item.children : []
        for (let i = 0; i < children.length; ++i)
            if (holdsQtFileDialog(children[i]))
                return true
        return false
    }
    function saveTo(target, askFirst) {
        const question = askFirst ? model.replaceQuestion(target, png) : ""
        if (question.length === 0) {
            model.save(target, png)
            return
        }
        pendingTarget = target
        replaceDialog.text = question
        replaceDialog.open()
    }

    RowLayout {
        objectName: "comparisonProblem"
        visible: sheet.model.problem.length > 0
        Layout.fillWidth: true
        spacing: 8
        Symbol { name: "exclamationmark.circle"; color: Theme.accent; size: 16 }
        Label {
            objectName: "comparisonProblemText"
            Layout.fillWidth: true
            text: sheet.model.problem
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
        }
        Button {
            objectName: "comparisonRetry"
            text: "重试"
            enabled: !sheet.model.busy
            onClicked: sheet.model.load()
        }
    }
    ComparisonPreview {
        objectName: "comparisonPreview"
        // Its room is kept while it loads; without a still there is nothing to show.
        visible: sheet.single && (sheet.model.busy || sheet.model.hasPreview)
        Layout.fillWidth: true
        Layout.preferredHeight: 260
        image: sheet.model.preview
    }
    Label {
        visible: !sheet.single
        text: "将为 " + sheet.model.landmarkCount + " 个已巡礼的地标各生成一张对比图。"
    }
    SegmentedPicker {
        objectName: "comparisonLayout"
        Layout.fillWidth: true
        Layout.maximumWidth: 300
        Accessible.name: "排列方式"
        currentIndex: sheet.model.stacked ? 1 : 0
        onActivated: index => sheet.model.stacked = index === 1
        Segment { text: "左右并排" }
        Segment { text: "上下排列" }
    }
    RowLayout {
        visible: sheet.single
        spacing: 8
        Label { text: "照片裁切位置" }
        Slider {
            objectName: "comparisonShift"
            Layout.fillWidth: true
            from: -1
            to: 1
            value: sheet.model.shift
            Accessible.name: "照片裁切位置"
            onMoved: sheet.model.shift = value
        }
    }
    CheckBox {
        objectName: "keepPosition"
        text: "保留照片位置信息"
        checked: sheet.model.keepPosition
        onToggled: sheet.model.keepPosition = checked
    }
    RowLayout {
        spacing: 8
        Label { text: "格式" }
        ComboBox {
            id: format
            objectName: "comparisonFormat"
            model: ["JPEG", "PNG"]
        }
        Item { Layout.fillWidth: true }
        ProminentButton {
            objectName: "saveComparison"
            text: "保存…"
            enabled: sheet.model.canSave
            onClicked: sheet.choose(sheet.model.saveFolder)
        }
    }
    Label {
        objectName: "comparisonStatus"
        visible: text.length > 0
        Layout.fillWidth: true
        text: sheet.model.statusLine
        color: Theme.secondaryText
        wrapMode: Text.Wrap
    }

    FileDialog {
        id: fileDialog
        property bool qtOwn: false
        title: "保存对比图"
        fileMode: FileDialog.SaveFile
        acceptLabel: "保存"
        rejectLabel: "取消"
        defaultSuffix: sheet.png ? "png" : "jpg"
        nameFilters: sheet.png ? ["PNG 图片 (*.png)"] : ["JPEG 图片 (*.jpg *.jpeg)"]
        onAccepted: sheet.saveTo(selectedFile, qtOwn)
    }
    FolderDialog {
        id: folderDialog
        title: "选择保存对比图的文件夹"
        acceptLabel: "保存"
        rejectLabel: "取消"
        // Files of the set already there are replaced only when the user says so.
        onAccepted: sheet.saveTo(selectedFolder, true)
    }
    Dialog {
        id: replaceDialog
        objectName: "replaceComparison"
        property alias text: question.text
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: "替换已有的文件？"
        background: Rectangle {
            color: Theme.paper
            radius: 10
            border.color: Theme.separator
        }
        Label {
            id: question
            objectName: "replaceQuestion"
            width: Math.min(implicitWidth, 420)
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmReplace"
                text: "替换"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
            Button {
                objectName: "cancelReplace"
                text: "取消"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
        onAccepted: sheet.model.save(sheet.pendingTarget, sheet.png)
        // Back to the choice, to pick another name or folder.
        onRejected: sheet.choose(sheet.single ? sheet.model.folderOf(sheet.pendingTarget) : sheet.pendingTarget)
    }
}
