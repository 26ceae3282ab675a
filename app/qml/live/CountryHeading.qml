import QtQuick

// The selected country's name above its groups.
Item {
    id: heading
    objectName: "countryHeading"
    property string text
    property var pal
    height: visible ? 56 : 0

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 36
        anchors.verticalCenter: parent.verticalCenter
        text: heading.text
        textFormat: Text.PlainText
        color: heading.pal.accentSoft
        font.pixelSize: 24
        font.weight: Font.DemiBold
    }
}
