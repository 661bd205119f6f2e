import QtQuick
import QtQuick.Controls

// A button of the plan's heading: its symbol and name, or the symbol alone
// (its name as the tooltip) while the heading is too narrow for every name.
Button {
    id: button
    property bool compact: false
    // The tooltip shown without the pointer, while compact (what just happened).
    property bool tipShown: false
    // Its width with the name shown, whether shown now or not.
    readonly property real fullWidth: leftPadding + rightPadding + icon.width + spacing + name.advanceWidth

    display: compact ? AbstractButton.IconOnly : AbstractButton.TextBesideIcon
    implicitWidth: compact ? implicitHeight
                           : Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                      implicitContentWidth + leftPadding + rightPadding)
    Accessible.name: text
    ToolTip.text: text
    ToolTip.visible: compact && (hovered || tipShown)
    ToolTip.delay: 400

    TextMetrics {
        id: name
        font: button.font
        text: button.text
    }
}
