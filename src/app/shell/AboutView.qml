import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// Version, the data sources with their links, and the packaged credits.
SheetLayout {
    id: about
    title: AboutModel.aboutTitle

    Label {
        text: "城市探索、动画巡礼与月度行前装备。"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
    Repeater {
        model: AboutModel.aboutLinks
        delegate: Label {
            required property var modelData
            text: "<a href=\"" + modelData.url + "\">" + modelData.label + "</a>"
            textFormat: Text.StyledText
            linkColor: Theme.accent
            onLinkActivated: link => Desktop.openUrl(link)
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.separator
    }
    TextEdit {
        objectName: "credits"
        // The sheet is made when first asked for, so reading the credits (which
        // open the landmark pack) here costs nothing at start.
        text: AboutModel.credits
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: Theme.text
        font.pixelSize: Theme.fontSize.body
        Layout.fillWidth: true
    }
}
