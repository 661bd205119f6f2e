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
        id: creditsText
        objectName: "credits"
        // Read once the sheet is first shown: the credits open the landmark pack.
        property bool everShown: false
        Connections {
            target: about
            function onShownChanged() { if (about.shown) creditsText.everShown = true }
        }
        visible: text.length > 0
        text: everShown ? AboutModel.credits : ""
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: Theme.text
        font.pixelSize: 13
        Layout.fillWidth: true
    }
}
