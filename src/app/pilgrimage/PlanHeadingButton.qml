import QtQuick
import QtQuick.Controls

// A button of the plan's heading: its symbol and name, or the symbol alone
// (its name as the tooltip) while the heading is too narrow for every name.
Button {
    id: button
    property bool compact: false
    // The tooltip shown without the pointer, while compact (what just happened).
    property bool tipShown: false
    // Its width with the name shown, whether shown now or not: from the name's
    // metrics, so that it never waits on `compact`; a pixel over rather than
    // under what the style lays out.
    readonly property real fullWidth: Math.ceil(leftPadding + rightPadding + icon.width + spacing + name.advanceWidth) + 1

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
