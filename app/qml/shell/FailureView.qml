import QtQuick
import QtQuick.Controls
import "../common"

// A playlist could not be opened, or the start failed: the text, a retry and the settings.
Item {
    id: failure
    objectName: "failureView"
    property var shellState
    property var pal

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 16

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            key: "od_uyari"
            size: 40
            color: failure.pal.accentSoft
        }
        Text {
            textFormat: Text.PlainText
            x: 40
            width: parent.width - 80
            horizontalAlignment: Text.AlignHCenter
            text: appModel.phaseText
            color: failure.pal.textSecondary
            font.pixelSize: 15
            wrapMode: Text.Wrap
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            Button {
                objectName: "retryButton"
                text: appModel.text("I18n.gateRetry")
                onClicked: failure.shellState.retry()
            }
            Button {
                objectName: "settingsButton"
                visible: failure.shellState.settingsReachable
                text: appModel.text("Komfort.settings")
                onClicked: failure.shellState.openSettings()
            }
        }
    }
}
