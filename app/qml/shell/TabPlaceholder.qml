import QtQuick

// A tab whose screen is not there yet: its title alone.
Item {
    id: placeholder
    property string title
    property var pal

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: placeholder.title
        color: placeholder.pal.textSecondary
        font.pixelSize: 22
        font.weight: Font.Medium
    }
}
