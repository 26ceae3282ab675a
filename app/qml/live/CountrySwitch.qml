import QtQuick
import QtQuick.Controls

// The row that turns the country filter of the group list on and off.
Item {
    id: row
    objectName: "countrySwitch"
    property var pal
    property var screen
    height: 82

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        radius: 16
        color: row.pal.header

        Text {
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.leftMargin: 22
            anchors.verticalCenter: parent.verticalCenter
            text: appModel.text("GroupCountry.SHORT")
            color: "white"
            font.pixelSize: 28
            font.weight: Font.Medium
        }
        Switch {
            objectName: "countryToggle"
            anchors.right: parent.right
            anchors.rightMargin: 22
            anchors.verticalCenter: parent.verticalCenter
            width: 70
            scale: 1.6
            checked: appModel.countryOn
            palette.highlight: row.pal.accent
            onToggled: row.screen.setCountryOn(checked)
        }
    }
}
