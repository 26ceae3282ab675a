import QtQuick
import "../common"

// The volume box in the middle of the picture while the display state holds a volume; it
// shows at once with each value and fades out. Never takes clicks.
OsdVolume {
    id: hud
    objectName: "volumeHud"
    property color accent
    enabled: false

    Rectangle {
        anchors.centerIn: parent
        width: row.implicitWidth + 64
        height: 96
        radius: 24
        color: Qt.rgba(0, 0, 0, 0.75)

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 20

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                key: hud.value === 0 ? "sy_ses_kapali" : "sy_ses"
                size: 44
            }
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 260
                height: 10
                Rectangle {
                    anchors.fill: parent
                    radius: 5
                    color: Qt.rgba(1, 1, 1, 0.25)
                }
                Rectangle {
                    objectName: "volumeFill"
                    width: hud.value * 260 / 100
                    height: 10
                    radius: 5
                    color: hud.accent
                }
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: 90
                horizontalAlignment: Text.AlignRight
                text: hud.value + " %"
                font.pixelSize: 30
                font.weight: Font.Medium
                color: "white"
            }
        }
    }
}
