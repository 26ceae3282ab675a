import QtQuick
import "../common"

// One episode: the thumbnail, "S01E04 · title", the running time and air date, the watch bar
// and, when watched, the check badge; the anchor episode lies a little lighter.
Rectangle {
    id: row
    objectName: "episodeRow"
    property var look
    property var pal
    // {id, tag, displayTitle, poster, durationSecs, releaseDate}
    property var episode: ({})
    property string thumbnail
    property bool watched: false
    property bool anchor: false
    // {positionMs, durationMs} or nothing
    property var position: null
    readonly property double fraction: look ? look.progressFraction(watched, position || ({})) : 0
    readonly property string info: look ? look.episodeInfo(episode.durationSecs || 0,
                                                            episode.releaseDate === undefined ? null
                                                                                              : episode.releaseDate) : ""
    signal clicked

    height: Math.max(54, texts.implicitHeight) + 16
    radius: height / 2
    color: Qt.rgba(1, 1, 1, anchor ? 0.12 : 0.08)

    Row {
        id: content
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Rectangle {
            objectName: "episodeThumb"
            width: 96
            height: 54
            radius: 9
            clip: true
            color: Qt.rgba(0.2, 0.2, 0.2, 1)
            anchors.verticalCenter: parent.verticalCenter
            RemoteImage {
                anchors.fill: parent
                url: row.thumbnail
                fill: true
            }
        }
        Column {
            id: texts
            width: content.width - 96 - 12 - (badge.visible ? 24 + 12 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Text {
                objectName: "episodeTitle"
                width: parent.width
                text: (row.episode.tag || "") + " · " + (row.episode.displayTitle || "")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: "white"
                font.pixelSize: 16
                font.weight: Font.Medium
            }
            Text {
                objectName: "episodeInfo"
                visible: row.info !== ""
                width: parent.width
                text: row.info
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Qt.rgba(1, 1, 1, 0.8)
                font.pixelSize: 14
                font.weight: Font.Medium
            }
            Item {
                width: Math.min(180, parent.width)
                height: 7
                Rectangle {
                    y: 4
                    width: parent.width
                    height: 3
                    radius: 1.5
                    color: Qt.rgba(1, 1, 1, 0.2)
                }
                Rectangle {
                    objectName: "episodeBar"
                    y: 4
                    width: parent.width * row.fraction
                    height: 3
                    radius: 1.5
                    color: row.pal.accent
                }
            }
        }
        Rectangle {
            id: badge
            objectName: "episodeWatched"
            visible: row.watched
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            radius: 12
            color: row.pal.accent
            AppIcon {
                anchors.centerIn: parent
                key: "checkmark"
                size: 12
                color: "white"
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }
}
