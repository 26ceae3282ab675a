import QtQuick
import Ondrel.Views
import "../common"

// The catch-up band: the programme with its time, chips and catch-up badge, the seek bar
// between the elapsed and the total time, and the transport buttons.
Item {
    id: band
    objectName: "archiveBand"
    property var s
    property color accent
    readonly property var values: overlayRules.archiveBand(s.archiveEvent, s.length, s.position, s.seekTarget,
                                                           s.channel.name || "")
    readonly property string logo: s.channel.logo || ""

    Row {
        x: 24
        y: 24
        width: parent.width - 48
        height: parent.height - 48
        spacing: 36

        Item {
            visible: band.logo.length > 0
            width: 150
            height: 150
            anchors.verticalCenter: parent.verticalCenter
            LogoView {
                anchors.fill: parent
                url: band.logo
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (band.logo.length > 0 ? 186 : 0)
            spacing: 0

            Item {
                width: parent.width
                height: 48
                Row {
                    id: lead
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    Text {
                        id: timePill
                        textFormat: Text.PlainText
                        objectName: "timePill"
                        visible: band.values.timePill !== undefined
                        anchors.verticalCenter: parent.verticalCenter
                        text: band.values.timePill !== undefined ? band.values.timePill : ""
                        font.pixelSize: 32
                        font.weight: Font.Medium
                        color: "white"
                        rightPadding: 8
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "archiveTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, band.width - 48 - trail.width - 30
                                        - (band.values.timePill !== undefined ? timePill.width + 10 : 0)
                                        - (band.logo.length > 0 ? 186 : 0))
                        text: band.values.title
                        font.pixelSize: 40
                        font.weight: Font.Medium
                        color: "white"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                Row {
                    id: trail
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    Repeater {
                        model: band.s.chips
                        TechChip {
                            anchors.verticalCenter: parent.verticalCenter
                            t: modelData
                        }
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: badge.implicitWidth + 36
                        implicitHeight: 45
                        radius: 8
                        color: band.accent
                        Text {
                            id: badge
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: overlayRules.t("I18n.badgeArchiv").toUpperCase()
                            font.pixelSize: 21
                            font.weight: Font.Medium
                            color: "white"
                        }
                    }
                }
            }
            Row {
                width: parent.width
                spacing: 14
                Text {
                    id: elapsed
                    textFormat: Text.PlainText
                    objectName: "elapsed"
                    anchors.verticalCenter: parent.verticalCenter
                    text: band.values.elapsed
                    font.pixelSize: 21
                    color: "white"
                }
                FractionBar {
                    width: parent.width - elapsed.width - total.width - 28
                    height: 84
                    fraction: band.values.fraction
                    accent: band.accent
                    onPoke: osd.poke()
                    onCommit: value => band.s.archiveScrub(value)
                }
                Text {
                    id: total
                    textFormat: Text.PlainText
                    objectName: "total"
                    anchors.verticalCenter: parent.verticalCenter
                    text: band.values.total
                    font.pixelSize: 21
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
                        objectName: "archiveBack"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "sy_geri_30"
                        onAct: band.s.archiveNudge(-30)
                    }
                    Item {
                        width: 88
                        height: 88
                        Rectangle {
                            anchors.fill: parent
                            radius: 44
                            color: Qt.rgba(1, 1, 1, 0.2)
                        }
                        AppIcon {
                            anchors.centerIn: parent
                            key: band.s.archivePaused ? "sy_oynat" : "sy_duraklat"
                            size: 44
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                band.s.archiveTogglePause()
                                osd.poke()
                            }
                        }
                    }
                    BandBox {
                        objectName: "archiveForward"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "sy_ileri_30"
                        onAct: band.s.archiveNudge(30)
                    }
                }
            }
        }
    }
}
