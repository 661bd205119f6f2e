import QtQuick
import QtQuick.Controls

// The one button of a place that does its main thing, in the accent colour;
// faded while it cannot be pressed, which the style's palette does not show.
Button {
    highlighted: true
    opacity: enabled ? 1 : 0.45
}
