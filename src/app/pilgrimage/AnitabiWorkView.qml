import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The page of one work: header with links and the section switch, then its
// landmarks (search, nearby filter, map and list), the walking plan or the
// curated walk. A landmark opens its sheet.
Item {
    id: page
    required property double workId
    required property string entryTitle
    required property string entryRegion
    required property kelvoCity nearbyCity
    required property bool hasNearbyCity
    required property bool isKnownAnime
    readonly property alias landmarkSheet: sheet
    // Another work's page asked for from this one.
    signal openWorkRequested(double workId)

    readonly property AnitabiWorkModel model: AnitabiWorkModel {
        workId: page.workId
        entryTitle: page.entryTitle
        entryRegion: page.entryRegion
        nearbyCity: page.nearbyCity
        hasNearbyCity: page.hasNearbyCity
        isKnownAnime: page.isKnownAnime
    }
    readonly property WorkPhotosModel photos: WorkPhotosModel {
        workId: page.workId
        pointId: page.model.point.id
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 15
            Layout.bottomMargin: 15
            spacing: 10

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                Label {
                    objectName: "workTitle"
                    Layout.fillWidth: true
                    text: page.model.title
                    font.pixelSize: Theme.fontSize.pageTitle
                    font.bold: true
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                }
                Label {
                    objectName: "workSubtitle"
                    Layout.fillWidth: true
                    text: page.model.subtitle
                    color: Theme.secondaryText
                    font.pixelSize: Theme.fontSize.callout
                    elide: Text.ElideRight
                }
                WorkVisitedLine { photos: page.photos; onCompareAll: compareAll.open(); onShowUnmatched: unmatched.open() }
            }
            RowLayout {
                spacing: 16
                LinkButton {
                    objectName: "pilgrimage-anime-link"
                    visible: page.model.bangumiLinkShown
                    text: "关联动漫 · Bangumi"
                    symbol: "arrow.up.right.square"
                    pixelSize: Theme.fontSize.callout
                    url: page.model.bangumiUrl
                    Accessible.name: "关联动漫 · 在 Bangumi 查看" + page.model.title
                }
                LinkButton {
                    objectName: "workAnitabiLink"
                    text: "在 Anitabi 查看"
                    symbol: "safari"
                    pixelSize: Theme.fontSize.callout
                    url: page.model.originalMapUrl
                }
            }
            SegmentedPicker {
                objectName: "workSections"
                Layout.fillWidth: true
                Layout.maximumWidth: 390
                Accessible.name: "巡礼内容"
                currentIndex: page.model.section
                onActivated: index => page.model.section = index
                Segment { objectName: "sectionLandmarks"; text: "Anitabi 取景地" }
                Segment { objectName: "sectionPlan"; text: page.model.planSegmentText }
                Segment { objectName: "sectionWalk"; text: "kelvo 步行路线"; visible: page.model.hasWalk }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: page.model.section === AnitabiWorkModel.Itinerary ? planSection
                           : page.model.section === AnitabiWorkModel.CuratedWalk ? walkSection
                           : page.model.loader.hasWork ? landmarkSection
                           : page.model.loader.failure.length > 0 ? failureSection : loadingSection
        }
    }

    Component {
        id: planSection
        PilgrimageItineraryView {
            workId: page.workId
            workTitle: page.model.title
            onShowLandmarks: page.model.section = AnitabiWorkModel.Landmarks
            onOpenWorkRequested: workId => page.openWorkRequested(workId)
        }
    }
    Component {
        id: walkSection
        RouteDetail { route: page.model.walk }
    }
    Component {
        id: landmarkSection
        WorkLandmarksView { model: page.model; photos: page.photos }
    }
    Component {
        id: failureSection
        Item {
            ColumnLayout {
                x: 23
                y: 23
                width: parent.width - 46
                spacing: 10
                RowLayout {
                    spacing: 7
                    Symbol { name: "exclamationmark.circle"; color: Theme.secondaryText; size: 16 }
                    Label {
                        objectName: "workFailure"
                        Layout.fillWidth: true
                        text: page.model.loader.failure
                        color: Theme.secondaryText
                        wrapMode: Text.Wrap
                    }
                }
                Button {
                    objectName: "workRetry"
                    text: "重新查询"
                    onClicked: page.model.loader.refresh()
                }
            }
        }
    }
    Component {
        id: loadingSection
        Item {
            RowLayout {
                x: 23
                y: 23
                spacing: 8
                BusyIndicator { implicitWidth: 20; implicitHeight: 20; padding: 0; running: true }
                Label { text: "正在读取 Anitabi 地标…" }
            }
        }
    }

    LandmarkSheet {
        id: sheet
        model: page.model
        shown: page.model.pointShown
        onDismissed: page.model.closePoint()
        photos: page.photos
        onCompareRequested: compareOne.open()
    }
    ComparisonSheet { id: compareOne; workId: page.workId; pointId: page.photos.pointId }
    ComparisonSheet { id: compareAll; workId: page.workId }
    UnmatchedPhotosSheet { id: unmatched; photos: page.photos }
}
