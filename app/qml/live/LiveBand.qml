import QtQuick
import Ondrel.Views

// The live band: the channel's logo, the running programme with its times and progress, the
// technical row, and the next programme.
Item {
    id: band
    objectName: "liveBand"
    property var model
    readonly property var ch: model.playing
    // Read again at each tick of the guide clock: every minute and at the running programme's end.
    readonly property var nowEvent: ch ? (overlayRules.nowSec, model.nowEvent(ch)) : undefined
    readonly property var nextEvent: ch ? (overlayRules.nowSec, model.nextEvent(ch)) : undefined

    function wakeAtEnd() {
        if (nowEvent)
            overlayRules.wakeAt(nowEvent.endSec)
    }
    onNowEventChanged: wakeAtEnd()
    Component.onCompleted: wakeAtEnd()
    readonly property var values: overlayRules.liveBand(ch, nowEvent, nextEvent, ch ? model.chName(ch) : "")

    Row {
        x: 24
        y: 24
        width: parent.width - 48
        height: parent.height - 48
        spacing: 36

        Item {
            visible: band.values.logo !== undefined
            width: 150
            height: 150
            anchors.verticalCenter: parent.verticalCenter
            LogoView {
                anchors.fill: parent
                url: band.values.logo !== undefined ? band.values.logo : ""
            }
        }
        Column {
            id: lines
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (band.values.logo !== undefined ? 186 : 0)
            spacing: 0

            Item {
                width: parent.width
                height: Math.max(title.implicitHeight, tech.implicitHeight)
                Text {
                    id: title
                    textFormat: Text.PlainText
                    objectName: "liveTitle"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -3
                    width: parent.width - tech.width - 10
                    text: band.values.title
                    font.pixelSize: 40
                    font.weight: Font.Medium
                    color: "white"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                LiveTechRow {
                    id: tech
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: band.model.live !== null && band.model.live.active
                    s: band.model.live
                }
            }
            Item {
                width: parent.width
                height: 84
                Text {
                    id: label
                    textFormat: Text.PlainText
                    objectName: "liveLabel"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    // A long name leaves the programme bar its room.
                    width: Math.min(implicitWidth, parent.width - 250)
                    text: band.values.label
                    font.pixelSize: 36
                    color: "white"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                EpgProgress {
                    anchors.left: label.right
                    anchors.leftMargin: 50
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: 6
                    visible: band.values.progress
                    event: band.nowEvent
                    soft: "white"
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "liveNext"
                width: parent.width
                visible: band.values.next !== undefined
                text: band.values.next !== undefined ? band.values.next : ""
                font.pixelSize: 28
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
