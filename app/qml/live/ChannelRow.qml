import QtQuick
import QtQuick.Controls
import Ondrel.Views
import "../common"

// One channel of the channel list: number, logo, name, the running programme with its bar and
// the catch-up mark, highlighted while it plays. A separator entry is a section label only.
Item {
    id: row
    required property int index
    property var screen
    property var pal
    property var menu
    objectName: "channelRow_" + index
    height: 106

    // Read from the live list itself, so a row never shows a stale channel.
    readonly property var info: { screen.revision; return screen.rowInfo(index) }
    readonly property string channelId: info.id || ""
    readonly property string title: info.name || ""
    readonly property string logo: info.logo || ""
    readonly property var num: info.num
    readonly property bool separator: info.separator === true
    readonly property bool highlighted: info.highlighted === true
    readonly property color textColor: highlighted ? pal.textOnFocus : "white"

    // The separator: an accent bar and the name in capitals.
    Row {
        visible: row.separator
        anchors.left: parent.left
        anchors.leftMargin: 30
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16
        Rectangle {
            width: 4
            height: 34
            radius: 2
            color: row.pal.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: row.title.toUpperCase()
            textFormat: Text.PlainText
            color: row.pal.textSecondary
            font.pixelSize: 16
            font.weight: Font.Medium
        }
    }

    Rectangle {
        objectName: "rowHighlight"
        visible: !row.separator
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 3
        anchors.bottomMargin: 3
        radius: height / 2
        color: row.highlighted ? row.pal.focusSel : "transparent"

        Row {
            anchors.fill: parent
            anchors.leftMargin: 44
            anchors.rightMargin: 50
            spacing: 0
            Text {
                id: number
                objectName: "rowNumber"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(62, implicitWidth)
                text: String(row.num)
                textFormat: Text.PlainText
                font.pixelSize: 26
                font.weight: Font.Medium
                color: row.highlighted ? theme.focusedAccentOf(row.pal.accent) : Qt.rgba(1, 1, 1, 0.8)
            }
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 144
                height: 80
                LogoView {
                    objectName: "rowLogo"
                    x: 16
                    y: 4
                    width: 112
                    height: 72
                    url: row.logo
                }
            }
            Column {
                id: lines
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - number.width - 144
                Text {
                    objectName: "rowName"
                    width: parent.width
                    height: Math.max(40, implicitHeight)
                    verticalAlignment: Text.AlignVCenter
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 29
                    font.weight: Font.DemiBold
                    color: row.textColor
                }
                Item {
                    width: parent.width
                    height: nowText.implicitHeight
                    Text {
                        id: nowText
                        objectName: "rowNow"
                        anchors.left: parent.left
                        width: parent.width - (archive.visible ? archive.width + 12 : 12)
                        text: row.info.now !== undefined ? row.info.now : appModel.text("I18n.noInformation")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 26
                        font.weight: Font.Light
                        color: Qt.rgba(row.textColor.r, row.textColor.g, row.textColor.b,
                                       row.info.now !== undefined ? 0.6 : 0.38)
                    }
                    AppIcon {
                        id: archive
                        objectName: "rowArchive"
                        visible: row.info.archive === true
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        key: "sy_arsiv"
                        size: 20
                        color: Qt.rgba(row.textColor.r, row.textColor.g, row.textColor.b, row.highlighted ? 0.8 : 0.5)
                    }
                }
                Item {
                    width: parent.width
                    height: 12
                    EpgProgress {
                        objectName: "rowProgress"
                        visible: row.info.event !== undefined
                        y: 6
                        width: parent.width
                        height: 6
                        event: row.info.event
                        on: row.highlighted
                        soft: row.pal.accentSoft
                        textOnFocus: row.pal.textOnFocus
                    }
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: !row.separator
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton) {
                row.menu.show(row.screen.rowMenu(row.index), (entry, list) => {
                    if (list !== undefined)
                        row.screen.toggleInList(row.index, list.listId)
                    else if (entry.key === "fav")
                        row.screen.toggleSingle(row.index)
                    else
                        row.screen.playFull(row.index)
                })
            } else if (row.screen.clickRow(row.index)) {
                appModel.fullscreen = true
            }
        }
    }
}
