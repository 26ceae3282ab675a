import QtQuick
import Ondrel.Live
import "../common"

// The live TV tab: the list column at the leading edge and the media area beside it, the
// preview with the now-and-next card or, while the guide is open for a playing channel, the
// guide column. Laid out in design units from one geometry; mirrored from right to left.
Item {
    id: view
    objectName: "liveView"
    property var shellState
    property var pal

    LiveScreen {
        id: liveScreen
        objectName: "liveScreen"
        model: appModel
    }

    CanvasHost {
        id: host
        anchors.fill: parent

        Item {
            id: content
            readonly property var g: liveScreen.geometry(host.canvas.w, host.canvas.h)
            readonly property bool mirrored: view.LayoutMirroring.enabled
            width: g.w
            height: g.h
            // The x of a box as it lies on a screen read from the leading edge.
            function lead(x, w) {
                return mirrored ? g.w - x - w : x
            }

            Rectangle {
                anchors.fill: parent
                color: view.pal.base
            }
            Rectangle {
                objectName: "listBackdrop"
                x: content.lead(0, width)
                width: content.g.listW
                height: content.g.h
                color: view.pal.panel
            }
            GroupColumn {
                objectName: "listColumn"
                x: content.lead(0, width)
                width: content.g.listW
                height: content.g.h
                screen: liveScreen
                pal: view.pal
                menu: contextMenu
            }
            Loader {
                objectName: "mediaArea"
                anchors.fill: parent
                sourceComponent: liveScreen.guideShown ? guideVariant : previewVariant
            }
            Component {
                id: guideVariant
                Item {
                    GuideColumn {
                        x: content.lead(content.g.rightX, width)
                        y: 16
                        width: content.g.rightW
                        height: content.g.h - 32
                        screen: liveScreen
                        pal: view.pal
                        onFullscreen: appModel.fullscreen = true
                    }
                }
            }
            Component {
                id: previewVariant
                Item {
                    Rectangle {
                        id: preview
                        objectName: "livePreview"
                        x: content.lead(content.g.previewX, width)
                        y: 16
                        width: content.g.previewW
                        height: content.g.previewH
                        radius: 10
                        color: "black"

                        PreviewProbe {
                            anchors.fill: parent
                            shellState: view.shellState
                        }
                    }
                    NowNextCard {
                        objectName: "nowNextCard"
                        x: content.lead(content.g.rightX, width)
                        y: content.g.infoY
                        width: content.g.rightW
                        height: content.g.cardH
                        screen: liveScreen
                        pal: view.pal
                    }
                }
            }
        }
    }

    Prompts {
        screen: liveScreen
    }
    ContextMenu {
        id: contextMenu
        anchors.fill: parent
    }
}
