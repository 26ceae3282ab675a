import QtQuick
import Ondrel.Engine
import "../live"

// The program's one video view: over the whole window, at the live screen's preview area, or
// invisible and 2 × 2 points large, but always in the window so that playback goes on. Over
// it the full-window player's overlay, or the preview's.
Item {
    id: layer
    objectName: "videoLayer"
    property var shellState
    property var pal

    Item {
        id: frame
        objectName: "videoFrame"
        x: layer.shellState.videoRect.x
        y: layer.shellState.videoRect.y
        width: layer.shellState.videoRect.width
        height: layer.shellState.videoRect.height
        opacity: layer.shellState.videoOpacity
        clip: true

        VideoSurface {
            objectName: "videoSurface"
            anchors.fill: parent
            controller: layer.shellState.player
        }
        RoundCorners {
            anchors.fill: parent
            radius: layer.shellState.videoRadius
            color: layer.pal.base
        }
        Loader {
            anchors.fill: parent
            active: layer.shellState.videoOverlay === "player" && layer.shellState.player !== null
            sourceComponent: PlayerOverlay {
                player: layer.shellState ? layer.shellState.player : null
                pal: layer.pal
            }
        }
        Loader {
            anchors.fill: parent
            active: layer.shellState.videoOverlay === "preview" && layer.shellState.player !== null
            sourceComponent: PreviewOverlay {
                player: layer.shellState ? layer.shellState.player : null
                live: appModel.live
                onOpen: appModel.fullscreen = true
            }
        }
    }
}
