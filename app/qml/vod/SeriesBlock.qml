import QtQuick
import "../common"

// The seasons and episodes of a series on its detail page: the season chips and the shown
// season's episodes; while nothing is known yet the loading line, else the no-episodes text.
Item {
    id: block
    objectName: "seriesBlock"
    property var d
    property var pal
    property var look
    // 0 seasons, 1 loading, 2 nothing.
    readonly property int state_: look.seriesBlock((d?.seasons ?? []).length > 0, d?.seriesLoading ?? false)
    readonly property string anchorId: d?.anchor?.episodeId ?? ""

    height: state_ === 0 ? seasons.height : line.height

    Column {
        id: seasons
        visible: block.state_ === 0
        width: block.width
        spacing: 12
        SeasonChips {
            width: parent.width
            look: block.look
            pal: block.pal
            numbers: (block.d?.seasons ?? []).map(s => s.number)
            selected: (block.d?.season ?? -1) >= 0 ? (block.d?.season ?? -1) : null
            onPicked: number => {
                block.d.userPickedSeason = true
                block.d.season = number
            }
        }
        Column {
            width: parent.width
            spacing: 8
            Repeater {
                model: block.state_ === 0 ? (block.d?.episodes ?? []) : []
                EpisodeRow {
                    required property var modelData
                    width: block.width
                    look: block.look
                    pal: block.pal
                    episode: ({tag: modelData.tag, displayTitle: modelData.title,
                               durationSecs: modelData.durationSecs !== undefined ? modelData.durationSecs
                                                                                   : (modelData.minutes || 0) * 60,
                               releaseDate: modelData.releaseDate})
                    thumbnail: modelData.poster || (block.d?.backdrop ?? "") || (block.d?.item ?? ({})).poster || ""
                    watched: modelData.watched === true
                    anchor: modelData.episodeId === block.anchorId
                    position: modelData.positionMs !== undefined
                              ? ({positionMs: modelData.positionMs, durationMs: modelData.durationMs || 0})
                              : null
                    onClicked: block.d.playEpisode(modelData.episodeId)
                }
            }
        }
    }
    Row {
        id: line
        visible: block.state_ !== 0
        spacing: 10
        height: Math.max(20, waitText.implicitHeight)
        AppIcon {
            objectName: "episodesLoading"
            visible: block.state_ === 1
            anchors.verticalCenter: parent.verticalCenter
            key: "sy_yukleniyor"
            size: 20
            color: block.pal.accentSoft
        }
        Text {
            id: waitText
            textFormat: Text.PlainText
            objectName: "episodesWait"
            anchors.verticalCenter: parent.verticalCenter
            text: block.look.text(block.state_ === 1 ? "Wait.episodesLoading" : "Wait.noEpisodes")
            color: block.pal.textSecondary
        }
    }
}
