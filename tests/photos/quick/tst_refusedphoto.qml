import QtQuick
import QtQuick.Controls
import QtTest
import Kelvo
import PhotoFixtures

// A photo too large to show: where it would be, a line says so, in the list of
// unmatched photos and in its landmark's sheet.
Item {
    id: top
    width: 1000
    height: 760

    property kelvoCity none

    Component {
        id: workComponent
        AnitabiWorkView {
            anchors.fill: parent
            workId: 115908
            entryTitle: "吹响吧！上低音号"
            entryRegion: "京都府宇治市"
            nearbyCity: top.none
            hasNearbyCity: false
            isKnownAnime: true
        }
    }
    Component {
        id: importComponent
        PhotoImportBar {}
    }
    Component {
        id: landmarkPhotoComponent
        LandmarkPhoto {
            width: 400
            photos: WorkPhotosModel {}
        }
    }

    TestCase {
        name: "RefusedPhoto"
        when: windowShown

        function initTestCase() { none.id = "none"; none.name = "" }

        function findAll(item, name, found) {
            if (!item)
                return found
            if (item.objectName === name)
                found.push(item)
            const children = item.children !== undefined ? item.children : []
            for (let i = 0; i < children.length; ++i)
                findAll(children[i], name, found)
            return found
        }

        function test_aLineInThePhotosPlace() {
            const page = createTemporaryObject(workComponent, top)
            const bar = createTemporaryObject(importComponent, top)
            tryVerify(() => page.model.loader.hasWork, 10000)
            bar.model.importUrls([Fixtures.refusedFolder])
            tryVerify(() => !bar.model.importing, 20000)
            const show = findAll(page, "showUnmatched", [])[0]
            tryVerify(() => show.visible)
            const unmatched = parseInt(show.text.match(/\d+/)[0])
            mouseClick(show)

            const overlay = top.Overlay.overlay
            tryVerify(() => findAll(overlay, "unmatchedPhotoFailed", []).some(
                          line => line.visible && line.text === "照片超过 1 亿像素，无法显示"), 10000)

            // Placed at a landmark of another work, its sheet says the same.
            const [, workId, pointId] = Fixtures.latinAssign.match(/^assignTo-(\d+)-(.+)$/)
            verify(page.photos.assign(Fixtures.refusedPath, Number(workId), pointId))
            tryCompare(show, "text", "未匹配的照片（" + (unmatched - 1) + "）")
            const photo = createTemporaryObject(landmarkPhotoComponent, top)
            photo.photos.workId = Number(workId)
            photo.photos.pointId = pointId
            verify(photo.visible)
            const line = findAll(photo, "landmarkPhotoFailed", [])[0]
            tryCompare(line, "visible", true, 10000)
            compare(line.text, "照片超过 1 亿像素，无法显示")
            const picture = findAll(photo, "landmarkPhoto", [])[0]
            compare(picture.height, line.implicitHeight)
        }
    }
}
