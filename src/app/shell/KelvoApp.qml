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
    // Every control and popup of the window takes the app's font and sizes,
    // not the desktop's (a desktop theme gives each kind of control its own).
    font: Theme.font
    // The Basic style's own palette is fixed and light: every control, popup and
    // text without a colour of its own takes the desktop's through these roles.
    palette.window: Theme.paper
    palette.windowText: Theme.text
    palette.base: Theme.surface
    palette.alternateBase: Theme.palette.alternateBase
    palette.text: Theme.palette.text
    palette.button: Theme.surface
    palette.buttonText: Theme.palette.buttonText
    // The desktop's own is often too faint on the fields' surface.
    palette.placeholderText: Theme.secondaryText
    // The toolkit draws highlighted text both on the highlight itself (a
    // selection) and on a faint tint of it (its file dialog's current row).
    palette.highlight: Theme.selection
    palette.highlightedText: Theme.text
    palette.light: Theme.palette.light
    palette.midlight: Theme.palette.midlight
    // A dark desktop's own mid vanishes on its dark surfaces: checkbox frames
    // are drawn in the text's colour instead.
    palette.mid: Theme.dark ? Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.45) : Theme.palette.mid
    // Prominent buttons and the progress bar's fill, in the tint of the window.
    palette.dark: Theme.accent
    palette.brightText: Theme.textOnAccent
    palette.shadow: Theme.palette.shadow
    palette.toolTipBase: Theme.palette.window
    palette.toolTipText: Theme.palette.windowText

    // Each window keeps its own destination, month and section.
    property var otherWindows: []
    // Quit as the desktops have it (Ctrl+Q; on macOS, ⌘Q). Qt names no Quit
    // key on some platforms, so the key is written out. Changes still waiting
    // for another kelvo's lock are asked about first, as at closing.
    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: {
            if (QuitGuard.changesWaiting)
                quitQuestion.open()
            else
                Qt.quit()
        }
    }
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

    // Changes still waiting for another kelvo's lock are not lost by closing.
    onClosing: close => {
        if (QuitGuard.mustAsk(window)) {
            close.accepted = false
            quitQuestion.open()
        }
    }
    QuitQuestion {
        id: quitQuestion
    }

    FocusRing {
        parent: window.Overlay.overlay
    }
    // A dialog of Qt's own comes into the overlay as it opens.
    Connections {
        target: window.Overlay.overlay
        function onChildrenChanged() { Desktop.paintPathBars(window.Overlay.overlay, Theme.surface) }
    }
}
