import QtQuick
import Ondrel.Engine
import "../live"

// The program's one video view: over the whole window, at the live screen's preview area, or
// invisible and 2 × 2 points large, but always in the window so that playback goes on. Over
// it the full-window player's overlay, or the preview's.
Item {
    id: videoLayer
    objectName: "videoLayer"
    property var shellState
    property var pal

    Item {
        id: frame
        objectName: "videoFrame"
        x: videoLayer.shellState.videoRect.x
        y: videoLayer.shellState.videoRect.y
        width: videoLayer.shellState.videoRect.width
        height: videoLayer.shellState.videoRect.height
        opacity: videoLayer.shellState.videoOpacity
        clip: true

        VideoSurface {
            objectName: "videoSurface"
            anchors.fill: parent
            controller: videoLayer.shellState.player
        }
        RoundCorners {
            anchors.fill: parent
            radius: videoLayer.shellState.videoRadius
            color: videoLayer.pal.base
        }
        Loader {
            anchors.fill: parent
            active: videoLayer.shellState.videoOverlay === "player" && videoLayer.shellState.player !== null
            sourceComponent: PlayerOverlay {
                player: videoLayer.shellState.player
                pal: videoLayer.pal
            }
        }
        Loader {
            anchors.fill: parent
            active: videoLayer.shellState.videoOverlay === "preview" && videoLayer.shellState.player !== null
            sourceComponent: PreviewOverlay {
                status: appModel.playerStatus
                live: appModel.live
                onOpen: appModel.fullscreen = true
            }
        }
    }
}
