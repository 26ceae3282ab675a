import QtQuick
import "../common"

// One sidebar entry: the tinted icon badge and the title; the whole row takes the tap.
Rectangle {
    id: row
    property var pal
    property string rowId
    property string icon
    property string title
    property color tint
    property bool selected: false
    signal picked(string rowId)

    height: 32
    radius: 7
    color: selected ? pal.accent : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: title

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Rectangle {
            objectName: "badge_" + row.rowId
            width: 24
            height: 24
            radius: 6
            color: row.tint
            AppIcon {
                anchors.centerIn: parent
                key: row.icon
                size: 15
                color: "white"
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "rowTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 16 - 34
            text: row.title
            // A long title shrinks to stay on its one line rather than lose its end.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 14 // whole pixels only: the 13.5 point title rounds up
            color: row.selected ? "white" : "#f2f2f2"
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.picked(row.rowId)
    }
}
