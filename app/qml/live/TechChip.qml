import QtQuick

// One technical fact of the stream, in capitals on a light rounded label.
Rectangle {
    property string t
    implicitWidth: label.implicitWidth + 36
    implicitHeight: 45
    radius: 8
    color: Qt.rgba(1, 1, 1, 0.4)

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: parent.t.toUpperCase()
        font.pixelSize: 21
        font.weight: Font.Medium
        color: "black"
    }
}
