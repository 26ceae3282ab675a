import QtQuick
import QtQuick.Controls
import "../common"

// The sort mode of the channel list: its icon and label on a dark rounded pill; a click
// moves to the next mode.
Item {
    id: pill
    property var values: ({})
    property var pal
    signal clicked()
    readonly property color tint: values.standard ? "white" : pal.accentSoft
    width: content.width + 28
    height: 44

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Qt.rgba(0, 0, 0, 0.45)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 8
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            key: pill.values.icon || ""
            size: 22
            color: pill.tint
        }
        Text {
            objectName: "sortLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.values.label || ""
            textFormat: Text.PlainText
            color: pill.tint
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onClicked: pill.clicked()
        ToolTip.visible: containsMouse
        ToolTip.text: appModel.text("Sort.title")
    }
}
