import QtQuick

// A symbol by name (see resources/icons), drawn in one colour.
Item {
    id: symbol
    required property string name
    property color color: Theme.text
    property int size: 16

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        sourceSize: Qt.size(symbol.size * 2, symbol.size * 2)
        source: symbol.name.length > 0 ? "image://symbol/" + symbol.name + "?" + symbol.color : ""
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
