import QtQuick
import QtQuick.Controls

// One labelled value of the device's identity with a button that copies it.
Rectangle {
    id: row
    property string label
    property string value
    property var shellState
    property var pal

    implicitHeight: 56
    radius: 10
    color: Qt.darker(row.pal.panel, 1.25)

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.right: copy.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: row.label
            color: Qt.rgba(1, 1, 1, 184 / 255)
            font.pixelSize: 12
            elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            // The ID and key read the same in every language.
            text: row.value
            // Set, so that it follows the layout's direction rather than the digits'.
            horizontalAlignment: Text.AlignLeft
            color: "white"
            font.family: "monospace"
            font.pixelSize: 17
            elide: Text.ElideRight
        }
    }
    Button {
        id: copy
        objectName: "copyButton"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: appModel.text("Mac.copy")
        enabled: row.value.length > 0
        onClicked: row.shellState.copy(row.value)
    }
}
