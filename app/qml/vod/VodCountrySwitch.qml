import QtQuick
import QtQuick.Controls

// The row that turns the country rail of the category column on and off.
Item {
    id: row
    objectName: "vodCountrySwitch"
    property bool on
    property var vm
    property var pal
    property var look
    height: Math.max(44, label.implicitHeight) + 8

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        radius: 8
        color: row.pal.header
        Text {
            id: label
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.right: toggle.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: row.look.text("GroupCountry.SHORT")
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: 16
            font.weight: Font.Medium
        }
        Switch {
            id: toggle
            objectName: "vodCountryToggle"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            checked: row.on
            palette.highlight: row.pal.accent
            // The browse model stores the position for the playlist.
            onToggled: row.vm.countryOn = checked
        }
    }
}
