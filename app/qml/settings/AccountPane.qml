import QtQuick
import QtQuick.Controls
import "../common"

// The account page: the playlists the web panel assigned to this device with each provider
// account's expiry and days left, the refresh, and the device ID and key to enter on the panel.
Item {
    id: account
    objectName: "accountPage"
    property var pal: theme
    property var sections
    readonly property var rows: sections.accountRows

    Flickable {
        id: list
        objectName: "accountList"
        anchors.left: parent.left
        anchors.right: identity.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: table.height + 52
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: table
            x: 32
            y: 20
            width: Math.max(0, list.width - 56)

            Item {
                width: table.width
                height: Math.max(heading.height, refresh.height)
                Text {
                    id: heading
                    textFormat: Text.PlainText
                    anchors.left: parent.left
                    anchors.right: refresh.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: account.sections.text("I18n.kontoMyLists")
                    font.pixelSize: 22
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Qt.rgba(1, 1, 1, 242 / 255)
                }
                Rectangle {
                    id: refresh
                    objectName: "accountRefresh"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(refreshLabel.implicitWidth + 20 + 21, table.width / 2)
                    height: refreshLabel.implicitHeight + 12
                    radius: 6
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(account.pal.accent.r, account.pal.accent.g, account.pal.accent.b, 0.4)
                    AppIcon {
                        id: refreshIcon
                        objectName: "accountRefreshIcon"
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        key: "sy_yenile"
                        size: 15
                        color: Qt.rgba(1, 1, 1, 242 / 255)
                    }
                    Text {
                        id: refreshLabel
                        textFormat: Text.PlainText
                        objectName: "accountRefreshLabel"
                        anchors.left: refreshIcon.right
                        anchors.leftMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 41
                        text: account.sections.text(account.sections.refreshing ? "I18n.neuWird" : "I18n.neuJetzt")
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                        horizontalAlignment: Text.AlignHCenter
                        color: Qt.rgba(1, 1, 1, 242 / 255)
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: account.sections.refresh()
                    }
                }
            }
            AccountRow {
                visible: account.rows.length > 0
                width: table.width
                pal: account.pal
                head: true
                topGap: 10
                name: account.sections.text("I18n.kontoColList")
                date: account.sections.text("I18n.kontoValidUntil")
                days: account.sections.text("I18n.kontoColDays")
            }
            Repeater {
                model: account.rows
                AccountRow {
                    required property var modelData
                    required property int index
                    objectName: "accountRow_" + index
                    width: table.width
                    pal: account.pal
                    name: modelData.name
                    active: modelData.active
                    date: modelData.date
                    days: modelData.days
                    onTapped: account.sections.pickRow(index)
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "accountNoList"
                visible: account.rows.length === 0
                width: table.width
                topPadding: 28
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                text: account.sections.text("I18n.kontoNoList")
                font.pixelSize: 15
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 184 / 255)
            }
            Text {
                textFormat: Text.PlainText
                objectName: "accountBusy"
                visible: account.sections.busyText !== ""
                width: table.width
                topPadding: 12
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                text: account.sections.busyText
                font.pixelSize: 12
                color: Qt.rgba(1, 1, 1, 184 / 255)
            }
        }
    }

    Column {
        id: identity
        objectName: "accountIdentity"
        anchors.right: parent.right
        anchors.top: parent.top
        // 340 wide, but in a narrow window no more than 40 % of the page, so the names keep room.
        width: Math.round(Math.max(240, Math.min(340, account.width * 0.4)))
        padding: 24
        spacing: 12
        IdentityBlock {
            objectName: "deviceIdBlock"
            width: identity.width - 48
            pal: account.pal
            title: account.sections.text("I18n.devId")
            value: account.sections.deviceId
        }
        IdentityBlock {
            objectName: "deviceKeyBlock"
            width: identity.width - 48
            pal: account.pal
            title: account.sections.text("I18n.devKey")
            value: account.sections.deviceKey
        }
        Text {
            textFormat: Text.PlainText
            width: identity.width - 48
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            text: account.sections.text("I18n.kontoSelfHint")
            font.pixelSize: 15
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 242 / 255)
        }
        Item {
            width: 1
            height: 18
        }
        Text {
            textFormat: Text.PlainText
            width: identity.width - 48
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            text: account.sections.text("I18n.kontoDisclaimer")
            font.pixelSize: 12
            color: Qt.rgba(1, 1, 1, 184 / 255)
        }
    }
}
