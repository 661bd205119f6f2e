import QtQuick
import Kelvo
import QtQuick.Controls

// A section header of the sidebar list.
Label {
    leftPadding: 16
    topPadding: 14
    bottomPadding: 4
    font.pixelSize: Theme.fontSize.caption
    font.weight: Font.DemiBold
    color: Theme.secondaryText
}
