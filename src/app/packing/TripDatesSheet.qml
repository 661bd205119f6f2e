import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// Departure and return of the trip: typed (yyyy-MM-dd) or picked on the calendar,
// where the first click sets the departure and the next the return.
SheetLayout {
    id: sheet
    required property PackingModel model
    title: "旅行日期"
    height: Math.min(610, parent ? parent.height - 40 : 610)

    property string departure
    property string returnDate
    // The month the calendar shows.
    property int shownYear: 2000
    property int shownMonth: 0 // 0 is January, as the calendar counts
    readonly property string problem: model.tripProblem(departure, returnDate)

    function pad(n) { return (n < 10 ? "0" : "") + n }
    function dayText(year, month, day) { return year + "-" + pad(month + 1) + "-" + pad(day) }
    function showMonthOf(text) {
        const parts = text.split("-")
        if (parts.length === 3 && !isNaN(parseInt(parts[0])) && !isNaN(parseInt(parts[1]))) {
            shownYear = parseInt(parts[0])
            shownMonth = Math.min(11, Math.max(0, parseInt(parts[1]) - 1))
        }
    }
    function pickDay(text) {
        if (departure.length > 0 && returnDate.length === 0 && text >= departure) {
            returnDate = text
        } else {
            departure = text
            returnDate = ""
        }
    }
    function save() {
        if (model.setTrip(departure, returnDate))
            dismiss()
    }

    onAboutToShow: {
        departure = model.departureText
        returnDate = model.returnText
        showMonthOf(departure.length > 0 ? departure : model.todayText)
        departureField.forceActiveFocus()
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 12
        rowSpacing: 6
        Label { text: "出发日期" }
        Label { text: "返回日期" }
        TextField {
            id: departureField
            objectName: "departureField"
            Layout.fillWidth: true
            placeholderText: "2027-01-05"
            inputMethodHints: Qt.ImhDate
            Accessible.name: "出发日期"
            text: sheet.departure
            onTextEdited: {
                sheet.departure = text
                sheet.showMonthOf(text)
            }
            onAccepted: returnField.forceActiveFocus()
        }
        TextField {
            id: returnField
            objectName: "returnField"
            Layout.fillWidth: true
            placeholderText: "2027-01-09"
            inputMethodHints: Qt.ImhDate
            Accessible.name: "返回日期"
            text: sheet.returnDate
            onTextEdited: sheet.returnDate = text
            onAccepted: if (sheet.problem.length === 0) sheet.save()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        ToolButton {
            objectName: "previousMonth"
            Accessible.name: "上个月"
            contentItem: Symbol { name: "chevron.right"; rotation: 180; color: Theme.text }
            onClicked: {
                if (sheet.shownMonth === 0) { sheet.shownMonth = 11; sheet.shownYear -= 1 }
                else sheet.shownMonth -= 1
            }
        }
        Label {
            objectName: "shownMonth"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: sheet.shownYear + " 年 " + (sheet.shownMonth + 1) + " 月"
            font.bold: true
        }
        ToolButton {
            objectName: "nextMonth"
            Accessible.name: "下个月"
            contentItem: Symbol { name: "chevron.right"; color: Theme.text }
            onClicked: {
                if (sheet.shownMonth === 11) { sheet.shownMonth = 0; sheet.shownYear += 1 }
                else sheet.shownMonth += 1
            }
        }
    }

    DayOfWeekRow {
        Layout.fillWidth: true
        locale: Qt.locale("zh_CN")
        delegate: Label {
            required property string shortName
            text: shortName
            horizontalAlignment: Text.AlignHCenter
            color: Theme.secondaryText
        }
    }

    MonthGrid {
        id: grid
        objectName: "tripCalendar"
        Layout.fillWidth: true
        Layout.preferredHeight: 6 * 32 + 5 * spacing
        month: sheet.shownMonth
        year: sheet.shownYear
        locale: Qt.locale("zh_CN")
        delegate: Rectangle {
            id: dayCell
            required property var model
            readonly property string iso: sheet.dayText(model.year, model.month, model.day)
            readonly property bool inMonth: model.month === grid.month
            readonly property bool ends: iso === sheet.departure || iso === sheet.returnDate
            readonly property bool within: sheet.returnDate.length > 0 && iso > sheet.departure
                                           && iso < sheet.returnDate
            objectName: "calendarDay:" + iso
            implicitWidth: (grid.availableWidth - 6 * grid.spacing) / 7
            implicitHeight: 32
            radius: 6
            color: ends ? Theme.accent
                        : within ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.16)
                                 : "transparent"
            border.width: model.today && !ends ? 1 : 0
            border.color: Theme.accent
            Label {
                anchors.centerIn: parent
                text: dayCell.model.day
                color: dayCell.ends ? Theme.paper : dayCell.inMonth ? Theme.text : Theme.secondaryText
                font.bold: dayCell.ends
            }
            MouseArea {
                anchors.fill: parent
                onClicked: sheet.pickDay(dayCell.iso)
            }
        }
    }

    Label {
        objectName: "tripProblem"
        Layout.fillWidth: true
        visible: sheet.departure.length > 0 || sheet.returnDate.length > 0
        text: sheet.problem.length > 0 ? sheet.problem : "最长 60 天；出发前 16 天内按天气预报准备"
        color: sheet.problem.length > 0 ? Theme.accent : Theme.secondaryText
        wrapMode: Text.Wrap
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Button {
            objectName: "clearTrip"
            visible: sheet.model.hasTrip
            text: "清除日期"
            onClicked: {
                sheet.model.clearTrip()
                if (!sheet.model.hasTrip)
                    sheet.dismiss()
            }
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "saveTrip"
            text: "保存"
            enabled: sheet.problem.length === 0
            onClicked: sheet.save()
        }
    }
}
