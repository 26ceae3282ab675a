import QtQuick

// The model's short notice at the bottom of the window; it takes no mouse input.
Rectangle {
    id: notice
    objectName: "notice"
    property string text
    property var pal

    visible: text.length > 0
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 60
    width: label.implicitWidth + 40
    height: label.implicitHeight + 24
    radius: 14
    color: notice.pal.accent

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: notice.text
        color: "white"
        font.pixelSize: 15
        font.weight: Font.Medium
    }
}
