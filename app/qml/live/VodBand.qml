import QtQuick
import "../common"

// The film band: the poster, the title with the stream's chips and for an episode the series
// name, the seek bar between the elapsed and the total time, and the transport buttons (the
// previous and next episode only for a series). It writes nothing itself: every press goes to
// the film session, then pokes the display.
Item {
    id: band
    objectName: "vodBand"
    // The film session, handed in by the strip's slot.
    readonly property var s: parent && parent.session !== undefined ? parent.session : null
    readonly property color accent: theme.accent
    readonly property real position: s ? s.position : 0
    readonly property real duration: s ? s.duration : 0
    readonly property real fraction: duration > 0 ? Math.min(position / duration, 1) : 0

    Row {
        anchors.fill: parent
        spacing: 28
        visible: band.s !== null

        Item {
            objectName: "vodPoster"
            width: 120
            height: 180
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                id: frame
                anchors.fill: parent
                radius: 8
                clip: true
                color: "transparent"
                PosterImage {
                    anchors.fill: parent
                    url: band.s ? band.s.poster : ""
                }
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 148
            spacing: 8

            Column {
                width: parent.width
                spacing: 2
                Item {
                    width: parent.width
                    height: 52
                    Text {
                        textFormat: Text.PlainText
                        objectName: "vodTitle"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - chips.width - 10)
                        text: band.s ? band.s.title : ""
                        font.pixelSize: 40
                        font.weight: Font.Medium
                        color: "white"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Row {
                        id: chips
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Repeater {
                            model: band.s ? band.s.techChips : []
                            TechChip {
                                anchors.verticalCenter: parent.verticalCenter
                                t: modelData
                            }
                        }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "vodSubtitle"
                    visible: band.s !== null && band.s.subtitleText.length > 0
                    width: parent.width
                    text: band.s ? band.s.subtitleText : ""
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: 26
                    color: theme.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Row {
                width: parent.width
                spacing: 14
                Text {
                    id: elapsed
                    textFormat: Text.PlainText
                    objectName: "vodElapsed"
                    anchors.verticalCenter: parent.verticalCenter
                    text: band.s ? band.s.clock(band.position) : ""
                    font.pixelSize: 24
                    color: "white"
                }
                FractionBar {
                    width: parent.width - elapsed.width - total.width - 28
                    height: 60
                    fraction: band.fraction
                    accent: band.accent
                    onPoke: osd.poke()
                    onCommit: value => band.s.scrub(value)
                }
                Text {
                    id: total
                    textFormat: Text.PlainText
                    objectName: "vodTotal"
                    anchors.verticalCenter: parent.verticalCenter
                    text: band.s ? band.s.clock(band.duration) : ""
                    font.pixelSize: 24
                    color: "white"
                }
            }
            Item {
                width: parent.width
                height: 88
                Row {
                    anchors.centerIn: parent
                    spacing: 30
                    BandBox {
                        objectName: "vodPrevious"
                        visible: band.s !== null && band.s.isSeries
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "sy_onceki"
                        active: band.s !== null && band.s.hasPrevious
                        onAct: band.s.step(-1)
                    }
                    BandBox {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "sy_geri_30"
                        onAct: band.s.nudge(-30)
                    }
                    Item {
                        objectName: "vodPause"
                        width: 88
                        height: 88
                        Rectangle {
                            anchors.fill: parent
                            radius: 44
                            color: Qt.rgba(1, 1, 1, 0.2)
                        }
                        AppIcon {
                            anchors.centerIn: parent
                            key: band.s && band.s.paused ? "sy_oynat" : "sy_duraklat"
                            size: 44
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                band.s.togglePause()
                                osd.poke()
                            }
                        }
                    }
                    BandBox {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "sy_ileri_30"
                        onAct: band.s.nudge(30)
                    }
                    BandBox {
                        objectName: "vodNext"
                        visible: band.s !== null && band.s.isSeries
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "sy_sonraki"
                        active: band.s !== null && band.s.hasNext
                        onAct: band.s.step(1)
                    }
                }
            }
        }
    }
}
