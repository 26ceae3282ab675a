import QtQuick
import QtQuick.Controls
import Ondrel.Views
import "../common"

// The playing channel's programmes by day in place of preview and card: the header with the
// back button and the channel, then the list scrolled to the running programme. A click on the
// running programme opens the full window, one on a catch-up programme plays it.
Rectangle {
    id: guide
    objectName: "guideColumn"
    property var screen
    property var pal
    signal fullscreen()
    readonly property color nowCyan: Qt.rgba(145 / 255, 189 / 255, 198 / 255, 1)
    radius: 14
    color: pal.panel
    clip: true

    Rectangle {
        id: header
        width: parent.width
        height: 110
        color: guide.pal.header
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 22
            anchors.verticalCenter: parent.verticalCenter
            spacing: 18
            Rectangle {
                objectName: "guideBack"
                width: 84
                height: 84
                radius: 42
                color: guide.pal.panel
                AppIcon {
                    anchors.centerIn: parent
                    key: "sy_geri"
                    size: 40
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: appModel.guideOpen = false
                    ToolTip.visible: containsMouse
                    ToolTip.text: appModel.text("Ios.a11yBack")
                }
            }
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 64
                height: 64
                LogoView {
                    anchors.fill: parent
                    url: guide.screen.guideHeader.logo || ""
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                // The header less the margins, the back button and the logo.
                width: Math.max(0, header.width - 228)
                Text {
                    objectName: "guideTitle"
                    width: parent.width
                    text: guide.screen.guideHeader.title || ""
                    textFormat: Text.PlainText
                    font.pixelSize: 30
                    font.weight: Font.Medium
                    color: "white"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    width: parent.width
                    visible: text.length > 0
                    text: guide.screen.guideHeader.group || ""
                    textFormat: Text.PlainText
                    font.pixelSize: 19
                    color: Qt.rgba(1, 1, 1, 0.5)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "guideNoInformation"
        visible: guide.screen.programs.length === 0 && !guide.screen.programsLoading
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: appModel.text("I18n.noInformation")
        font.pixelSize: 30
        font.weight: Font.Medium
        color: Qt.rgba(138 / 255, 148 / 255, 153 / 255, 1)
    }

    // A new channel's list is a new view, so its first scroll runs again.
    Loader {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        active: guide.screen.programs.length > 0
        property string identity: guide.screen.guideIdentity
        onIdentityChanged: if (active) { active = false; active = true }
        sourceComponent: ListView {
            id: list
            objectName: "programList"
            clip: true
            model: guide.screen.programs
            ScrollBar.vertical: ScrollBar {}
            // Positioned again once the entries it passed have their real heights.
            property int settle: 3
            function scrollToRunning() {
                const index = guide.screen.scrollIndex
                if (index < 0)
                    return
                positionViewAtIndex(index, ListView.Beginning)
                if (--settle > 0)
                    Qt.callLater(scrollToRunning)
            }
            Component.onCompleted: Qt.callLater(scrollToRunning)
            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                width: list.width
                Text {
                    visible: entry.modelData.header !== undefined
                    width: parent.width
                    height: visible ? 52 : 0
                    leftPadding: 32
                    rightPadding: 18
                    verticalAlignment: Text.AlignVCenter
                    text: entry.modelData.header || ""
                    textFormat: Text.PlainText
                    font.pixelSize: 29
                    font.weight: Font.Medium
                    color: guide.pal.accent
                }
                Item {
                    objectName: "programRow_" + entry.index
                    width: parent.width
                    height: 78
                    Row {
                        anchors.fill: parent
                        anchors.leftMargin: 32
                        anchors.rightMargin: 32
                        spacing: 16
                        Text {
                            id: time
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.modelData.time
                            font.pixelSize: 29
                            color: entry.modelData.live ? guide.nowCyan : guide.pal.textSecondary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - time.width - marks.width - 32
                            text: entry.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 29
                            color: entry.modelData.live ? guide.nowCyan : "white"
                        }
                        Row {
                            id: marks
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 16
                            AppIcon {
                                visible: entry.modelData.catchUp
                                anchors.verticalCenter: parent.verticalCenter
                                key: "sy_arsiv"
                                size: 26
                                color: Qt.rgba(1, 1, 1, 0.5)
                            }
                            AppIcon {
                                visible: entry.modelData.live
                                anchors.verticalCenter: parent.verticalCenter
                                key: "sy_oynat"
                                size: 26
                                color: guide.nowCyan
                            }
                            Rectangle {
                                objectName: "liveBadge"
                                visible: entry.modelData.live
                                anchors.verticalCenter: parent.verticalCenter
                                width: badge.implicitWidth + 18
                                height: badge.implicitHeight + 4
                                radius: 6
                                color: Qt.rgba(53 / 255, 197 / 255, 227 / 255, 1)
                                Text {
                                    id: badge
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: "LIVE"
                                    font.pixelSize: 21
                                    font.bold: true
                                    color: Qt.rgba(14 / 255, 18 / 255, 22 / 255, 1)
                                }
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: if (guide.screen.clickProgram(entry.index)) guide.fullscreen()
                        ToolTip.visible: containsMouse && entry.modelData.catchUp
                        ToolTip.text: appModel.text("I18n.badgeArchiv")
                    }
                }
            }
        }
    }
}
