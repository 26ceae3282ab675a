import QtQuick
import "../common"

// While a playlist is opened: the icon, and in the loading phase the playlist's name.
Item {
    id: loading
    objectName: "loadingView"
    property var shellState
    property var pal

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 640)
        spacing: 18

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            key: "od_yukleniyor"
            size: 40
            color: loading.pal.accentSoft
        }
        Text {
            textFormat: Text.PlainText
            visible: loading.shellState.loadingText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: appModel.phaseText
            color: loading.pal.textSecondary
            font.pixelSize: 17
            wrapMode: Text.Wrap
        }
        Text {
            textFormat: Text.PlainText
            visible: loading.shellState.loadingText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: appModel.text("I18n.catalogLoading")
            color: loading.pal.textSecondary
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
    }
}
