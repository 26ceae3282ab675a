import QtQuick

// A status text in the middle of the picture: centred lines on a dark rounded box.
Rectangle {
    id: box
    property alias text: label.text
    property int size: 34
    property int padX: 40
    property int padY: 24
    property real maxWidth: 1200
    implicitWidth: label.implicitWidth + 2 * padX
    implicitHeight: label.implicitHeight + 2 * padY
    radius: 12
    color: Qt.rgba(0, 0, 0, 0.7)

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, box.maxWidth - 2 * box.padX)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: box.size
        font.weight: Font.Medium
        color: "white"
    }
}
