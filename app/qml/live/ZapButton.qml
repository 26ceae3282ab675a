import QtQuick
import "../common"

// One zap arrow: the neighbour's number and name with its running programme; a press zaps
// one channel back (left) or on (right) and keeps the controls up.
Rectangle {
    id: button
    property var model
    property var neighbour // {channel, event}
    property bool previous: true
    property color nowCyan
    readonly property var channel: neighbour ? neighbour.channel : undefined
    readonly property var event: neighbour ? neighbour.event : undefined
    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 24
    radius: 20
    color: Qt.rgba(21 / 255, 26 / 255, 32 / 255, 0.8)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 12
        layoutDirection: button.previous ? Qt.LeftToRight : Qt.RightToLeft
        LayoutMirroring.enabled: false

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            key: button.previous ? "sy_geri" : "sy_ileri"
            size: 44
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            width: Math.min(240, Math.max(name.implicitWidth, title.implicitWidth))
            Text {
                id: name
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: button.previous ? Text.AlignRight : Text.AlignLeft
                text: button.channel ? button.channel.num + "  " + button.model.chName(button.channel) : ""
                font.pixelSize: 30
                font.weight: Font.Medium
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: title
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: button.previous ? Text.AlignRight : Text.AlignLeft
                text: button.event !== undefined ? button.event.title : overlayRules.t("I18n.noInformation")
                font.pixelSize: 24
                font.weight: Font.Medium
                color: button.event !== undefined ? button.nowCyan : Qt.rgba(1, 1, 1, 0.38)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            button.model.zap(button.previous ? -1 : 1)
            osd.poke()
        }
    }
}
