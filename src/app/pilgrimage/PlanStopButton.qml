import QtQuick
import QtQuick.Controls
import Kelvo

// A small symbol button of a plan's stop row, with its help text.
ToolButton {
    id: button
    property string symbol
    property string help

    implicitWidth: 26
    implicitHeight: 26
    padding: 5
    ToolTip.text: help
    ToolTip.visible: hovered
    contentItem: Symbol {
        name: button.symbol
        color: button.enabled ? Theme.accent : Theme.secondaryText
        size: 14
    }
}
