import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// Sidebar of sections and destination, the detail column of the selected
// section, and the two sheets.
Item {
    id: root
    objectName: "rootView"
    property KelvoRootModel model: KelvoRootModel {}

    // The standard sidebar command: show or hide the sidebar.
    Shortcut {
        sequence: "Ctrl+Alt+S"
        onActivated: sidebar.visible = !sidebar.visible
    }

    Shortcut {
        id: cityShortcut
        sequence: "Ctrl+K"
        enabled: root.model.hasCity
        onActivated: root.model.showCityPicker = true
    }

    // Ctrl+1, Ctrl+2 and Ctrl+3 open the sections in the sidebar's order.
    Shortcut {
        id: exploreKey
        sequence: "Ctrl+1"
        enabled: root.model.hasCity
        onActivated: root.openSection(0)
    }
    Shortcut {
        id: pilgrimageKey
        sequence: "Ctrl+2"
        enabled: root.model.hasCity
        onActivated: root.openSection(1)
    }
    Shortcut {
        id: packingKey
        sequence: "Ctrl+3"
        enabled: root.model.hasCity
        onActivated: root.openSection(2)
    }
    readonly property var sectionKeys: [exploreKey, pilgrimageKey, packingKey]

    function contains(outer, item) {
        for (let up = item; up; up = up.parent) {
            if (up === outer)
                return true
        }
        return false
    }
    function openSection(index) {
        const leaving = detail.item
        root.model.selection = index
        // Keys go on from the section's row, not from inside the page just hidden.
        const focused = root.Window.activeFocusItem
        if (focused && leaving && leaving !== detail.item && root.contains(leaving, focused))
            sectionList.itemAtIndex(index).forceActiveFocus(Qt.ShortcutFocusReason)
    }
    // ↑ and ↓ step along the sidebar's entries as Shift+Tab and Tab do.
    function stepSidebarFocus(from, forward) {
        const next = from.nextItemInFocusChain(forward)
        if (next && root.contains(sidebar, next))
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    Label {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 520)
        visible: !root.model.hasCity
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontSize.title3
        text: "无法读取城市资料，kelvo 没有可用的目的地。请重新安装应用后再试。"
    }

    SplitView {
        anchors.fill: parent
        visible: root.model.hasCity
        orientation: Qt.Horizontal
        handle: Rectangle {
            implicitWidth: 1
            color: Theme.separator
        }

        Rectangle {
            id: sidebar
            // Gives way in a small window: the widest page, the pilgrimage's two
            // panes at their ideal and least widths (275 and 405), keeps its room.
            SplitView.minimumWidth: 155
            SplitView.preferredWidth: 178
            SplitView.maximumWidth: Math.max(155, Math.min(220, root.width - 1 - 680 - 1))
            color: Qt.darker(Theme.paper, Theme.dark ? 0.85 : 1.04)

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                // Header, sections and destination one after the other, so that
                // Tab meets them in the order they are read.
                SidebarHeader {
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    text: "旅行指南"
                }
                ListView {
                    id: sectionList
                    objectName: "sectionList"
                    Layout.fillWidth: true
                    Layout.preferredHeight: contentHeight
                    interactive: false
                    model: root.model.sections
                    currentIndex: root.model.selection
                    // The sections are the sidebar's, not the list's: ↑ and ↓ move the focus.
                    keyNavigationEnabled: false
                    delegate: SidebarEntry {
                        id: row
                        required property var modelData
                        required property int index
                        readonly property bool selected: root.model.selection === index
                        objectName: "sectionRow-" + index
                        width: ListView.view.width - 16
                        x: 8
                        height: 32
                        highlighted: selected
                        Accessible.name: modelData.title
                        Accessible.selected: selected
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: modelData.title + "（" + root.sectionKeys[index].nativeText + "）"
                        background: Rectangle {
                            radius: 6
                            color: row.selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.16)
                                                : row.hovered ? Theme.separator : "transparent"
                        }
                        contentItem: RowLayout {
                            spacing: 8
                            Symbol { name: row.modelData.symbol; color: Theme.accent }
                            Label { text: row.modelData.title; Layout.fillWidth: true }
                        }
                        // Ctrl+click on the selected row deselects it.
                        onClicked: root.model.selection =
                                   (selected && Desktop.controlHeld()) ? -1 : index
                    }
                }
                SidebarHeader {
                    Layout.fillWidth: true
                    text: "目的地"
                }
                SidebarEntry {
                    objectName: "destinationButton"
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.preferredHeight: 32
                    Accessible.name: root.model.city.name
                    background: Rectangle {
                        radius: 6
                        color: parent.hovered ? Theme.separator : "transparent"
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        Symbol { name: "mappin.circle"; color: Theme.accent }
                        Label { text: root.model.city.name; Layout.fillWidth: true; elide: Text.ElideRight }
                    }
                    onClicked: root.model.showCityPicker = true
                }
                Item { Layout.fillHeight: true }

                SidebarEntry {
                    objectName: "aboutButton"
                    Layout.fillWidth: true
                    Layout.margins: 14
                    padding: 0
                    Accessible.name: "摄影与数据来源"
                    background: Item {}
                    contentItem: RowLayout {
                        spacing: 6
                        Symbol { name: "info.circle"; color: Theme.secondaryText }
                        Label {
                            text: "摄影与数据来源"
                            color: Theme.secondaryText
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                        }
                    }
                    onClicked: root.model.showAbout = true
                }
            }
        }

        ColumnLayout {
            SplitView.fillWidth: true
            spacing: 0

            ToolBar {
                Layout.fillWidth: true
                background: Rectangle {
                    color: Theme.paper
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.separator }
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 18
                    anchors.rightMargin: 10
                    Label {
                        objectName: "detailTitle"
                        text: root.model.detailTitle
                        font.pixelSize: Theme.fontSize.headline
                        font.bold: true
                        Layout.fillWidth: true
                    }
                    ToolButton {
                        objectName: "switchCityButton"
                        Accessible.name: "切换城市"
                        ToolTip.visible: hovered
                        ToolTip.text: "切换城市（" + cityShortcut.nativeText + "）"
                        ToolTip.delay: 600
                        contentItem: RowLayout {
                            spacing: 6
                            Symbol { name: "magnifyingglass"; color: Theme.accent }
                            Label { text: "切换城市" }
                        }
                        onClicked: root.model.showCityPicker = true
                    }
                }
            }

            // Each section's page is made at its first visit and kept, so that a
            // switch back shows it as it was, at once. The pages not shown first
            // are named by their files, so that neither they nor what they import
            // (the file dialog's module) are loaded before they are visited.
            Item {
                id: detail
                objectName: "detail"
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property int section: root.model.selection === 1 || root.model.selection === 2
                                               ? root.model.selection : 0
                // The page shown.
                readonly property Item item: [explorePage, pilgrimagePage, packingPage][section].item

                PageLoader {
                    id: explorePage
                    shown: detail.section === 0
                    sourceComponent: Component { ExploreView { city: root.model.city } }
                }
                PageLoader {
                    id: pilgrimagePage
                    shown: detail.section === 1
                    file: Qt.resolvedUrl("../pilgrimage/AnitabiPilgrimageView.qml")
                    made: ({ city: root.model.city })
                    onLoaded: item.city = Qt.binding(() => root.model.city)
                }
                PageLoader {
                    id: packingPage
                    shown: detail.section === 2
                    file: Qt.resolvedUrl("../packing/PackingView.qml")
                    made: ({ city: root.model.city, month: root.model.month })
                    onLoaded: {
                        item.city = Qt.binding(() => root.model.city)
                        item.month = Qt.binding(() => root.model.month)
                    }
                }
                Connections {
                    target: packingPage.item
                    function onMonthPicked(month) { root.model.month = month }
                    function onChooseCity() { root.model.showCityPicker = true }
                }
            }
        }
    }

    // An entry of the sidebar: reached with Tab, pressed with Space or Return.
    component SidebarEntry: ItemDelegate {
        id: entry
        focusPolicy: Qt.StrongFocus
        Keys.onReturnPressed: entry.clicked()
        Keys.onEnterPressed: entry.clicked()
        Keys.onUpPressed: root.stepSidebarFocus(entry, false)
        Keys.onDownPressed: root.stepSidebarFocus(entry, true)
    }

    component PageLoader: Loader {
        required property bool shown
        // A page named by its file: made with these properties once it is active.
        property url file
        property var made
        property bool visited: false
        anchors.fill: parent
        visible: shown
        active: root.model.hasCity && visited
        onShownChanged: if (shown) visited = true
        // Active may turn on while the loader is still being made, before its
        // file is set: load from both places.
        onActiveChanged: load()
        Component.onCompleted: { visited = shown; load() }
        function load() {
            if (active && file.toString().length > 0 && source.toString().length === 0)
                setSource(file, made)
        }
    }

    // A change that could not be saved: a line over the page, without blocking it.
    SaveFailureNotice {
        objectName: "saveFailureNotice"
        z: 1
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 18
        maximumWidth: parent.width - 40
        text: root.model.saveFailure
        onClosed: root.model.dismissSaveFailure()
    }

    CityPickerView {
        objectName: "cityPicker"
        city: root.model.city
        shown: root.model.showCityPicker
        onDismissed: root.model.showCityPicker = false
        onChoose: city => root.model.chooseCity(city)
    }
    // Made when it is first asked for: nothing of it is built at start.
    Loader {
        id: about
        active: false
        sourceComponent: Component {
            Item {
                AboutView {
                    objectName: "aboutSheet"
                    shown: root.model.showAbout
                    onDismissed: root.model.showAbout = false
                }
            }
        }
        Connections {
            target: root.model
            function onShowAboutChanged() { if (root.model.showAbout) about.active = true }
        }
    }
}
