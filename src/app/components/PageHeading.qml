import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Kicker, large title and a subtitle that wraps as far as it needs.
ColumnLayout {
    id: heading
    property string kicker
    property string title
    property string subtitle

    spacing: 7

    Label {
        text: heading.kicker
        color: Theme.accent
        font.weight: Font.DemiBold
        font.pixelSize: Theme.fontSize.headline
        Layout.fillWidth: true
        elide: Text.ElideRight
    }
    Label {
        text: heading.title
        font.pixelSize: Theme.fontSize.largeTitle
        font.bold: true
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
    }
    Label {
        text: heading.subtitle
        color: Theme.secondaryText
        font.pixelSize: Theme.fontSize.callout
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        visible: text.length > 0
    }
}
