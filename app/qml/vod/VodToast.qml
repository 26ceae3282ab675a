import QtQuick

// A passing message at the bottom centre, 60 above the edge; takes no clicks.
Rectangle {
    id: toast
    objectName: "vodToast"
    property string text
    property var pal

    visible: text !== ""
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 60
    width: Math.min(label.implicitWidth + 40, parent.width - 40)
    height: label.implicitHeight + 24
    radius: 14
    color: pal.accent
    Text {
        id: label
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: toast.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 15
        font.weight: Font.Medium
    }
}
