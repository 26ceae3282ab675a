import QtQuick
import Ondrel.Engine

// The program's one video view: over the whole window, at the live screen's preview area, or
// invisible and 2 × 2 points large, but always in the window so that playback goes on.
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
    }
}
