import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// "未匹配的照片": photos without a position or with no landmark near, each
// placed by hand at a landmark of any work found by name (this work's first).
// Only the rows in view are made, and only while the sheet is open: an import
// may leave thousands.
SheetLayout {
    id: sheet
    required property WorkPhotosModel photos

    title: "未匹配的照片"
    scrollsItself: true

    Label {
        visible: sheet.photos.unmatchedCount === 0
        text: "所有照片都已匹配到取景地。"
        color: Theme.secondaryText
    }
    ListView {
        id: list
        objectName: "unmatchedList"
        visible: count > 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 11
        model: sheet.visible ? sheet.photos.unmatched : null
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: RowLayout {
            id: photoRow
            required property string path
            required property url url
            required property string name
            width: ListView.view.width - 12
            spacing: 10
            Image {
                id: thumbnail
                Layout.preferredWidth: 96
                Layout.preferredHeight: 72
                Layout.alignment: Qt.AlignTop
                source: photoRow.url
                asynchronous: true
                autoTransform: true
                fillMode: Image.PreserveAspectCrop
                sourceSize: Qt.size(192, 144)
                Rectangle {
                    anchors.fill: parent
                    visible: thumbnail.status === Image.Error
                    color: Theme.surface
                    border.color: Theme.separator
                    radius: 6
                    Label {
                        objectName: "unmatchedPhotoFailed"
                        anchors.fill: parent
                        anchors.margins: 6
                        text: parent.visible ? PhotoFailures.of(thumbnail.source) : ""
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                        color: Theme.secondaryText
                        font.pixelSize: 11
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label { text: photoRow.name; elide: Text.ElideMiddle; Layout.fillWidth: true }
                TextField {
                    id: searchField
                    objectName: "landmarkSearch"
                    Layout.fillWidth: true
                    placeholderText: "按名称查找取景地（所有作品）"
                    Accessible.name: "为 " + photoRow.name + " 查找地标"
                }
                LandmarkNameSearch {
                    id: search
                    query: searchField.text
                    firstWorkId: sheet.photos.workId
                }
                Label {
                    objectName: "landmarkSearchState"
                    visible: text.length > 0
                    text: search.searching && search.results.count === 0 ? "正在查找…"
                        : !search.searching && searchField.text.trim().length > 0 && search.results.count === 0
                          ? "没有名称相符的取景地。" : ""
                    color: Theme.secondaryText
                    font.pixelSize: Theme.fontSize.body
                }
                Repeater {
                    model: search.results
                    delegate: Button {
                        id: result
                        required property double workId
                        required property string pointId
                        required property string name
                        required property string workTitle
                        objectName: "assignTo-" + workId + "-" + pointId
                        Layout.fillWidth: true
                        flat: true
                        contentItem: RowLayout {
                            spacing: 6
                            Label { text: "放到「" + result.name + "」"; elide: Text.ElideRight; Layout.maximumWidth: 260 }
                            Label {
                                Layout.fillWidth: true
                                text: result.workTitle
                                color: Theme.secondaryText
                                font.pixelSize: Theme.fontSize.footnote
                                elide: Text.ElideRight
                            }
                        }
                        Accessible.name: "放到" + workTitle + "的「" + name + "」"
                        onClicked: sheet.photos.assign(photoRow.path, workId, pointId)
                    }
                }
            }
        }
    }
}
