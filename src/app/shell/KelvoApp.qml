import QtQuick
import QtQuick.Controls
import Kelvo

// The one window: the root view, tinted with the accent colour.
ApplicationWindow {
    id: window
    title: qsTr("kelvo")
    width: 1160
    height: 790
    minimumWidth: 850
    minimumHeight: 620
    visible: true
    color: Theme.paper
    palette.highlight: Theme.accent
    palette.button: Theme.surface

    // Each window keeps its own destination, month and section.
    property var otherWindows: []
    Shortcut {
        sequence: StandardKey.New
        onActivated: {
            const other = Qt.createComponent("KelvoApp.qml").createObject(null)
            if (other)
                window.otherWindows.push(other)
        }
    }

    KelvoRootView {
        anchors.fill: parent
    }

    FocusRing {
        parent: window.Overlay.overlay
    }
}
