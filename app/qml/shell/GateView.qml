import QtQuick
import QtQuick.Controls
import "../common"

// The card shown while the web panel has no playlist for this device: what is going on, and
// the device's ID and key to assign a playlist to it on the web panel.
Item {
    id: gate
    objectName: "gateView"
    property var shellState
    property var pal

    Rectangle {
        id: card
        objectName: "gateCard"
        anchors.centerIn: parent
        width: 560
        height: content.implicitHeight + 72
        radius: 16
        color: gate.pal.panel

        Column {
            id: content
            x: 36
            y: 36
            width: card.width - 72
            spacing: 18

            Row {
                spacing: 14
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    key: gate.shellState.gateIcon
                    size: 30
                    color: gate.pal.accentSoft
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: appModel.text(gate.shellState.gateTitleKey)
                    color: "white"
                    font.pixelSize: 26
                    font.weight: Font.DemiBold
                }
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: appModel.text(gate.shellState.gateMessageKey)
                color: Qt.rgba(1, 1, 1, 184 / 255)
                font.pixelSize: 16
                wrapMode: Text.Wrap
            }
            IdentityRow {
                objectName: "deviceIdRow"
                width: parent.width
                label: appModel.text("I18n.devId")
                value: appModel.deviceId
                shellState: gate.shellState
                pal: gate.pal
            }
            IdentityRow {
                objectName: "deviceKeyRow"
                width: parent.width
                label: appModel.text("I18n.devKey")
                value: appModel.deviceKey
                shellState: gate.shellState
                pal: gate.pal
            }
        }
    }
}
