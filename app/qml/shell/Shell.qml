import QtQuick
import Ondrel.Shell

// The whole content of the main window: the screen the gate and the phase choose, the video
// layer over the ready screens and the notice. Made anew when the colour scheme or the
// language changes, so its tab and everything below start afresh then.
Item {
    id: shell
    objectName: "shell"
    // The scheme as it was when this shell was made.
    readonly property var pal: theme

    ShellState {
        id: screenState
        objectName: "shellState"
        model: appModel
        size: Qt.size(shell.width, shell.height)
    }

    LayoutMirroring.enabled: screenState.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        color: shell.pal.base
    }

    Loader {
        id: screen
        objectName: "screen"
        anchors.fill: parent
        sourceComponent: {
            switch (screenState.screen) {
            case "gate":
                return gateScreen
            case "loading":
                return loadingScreen
            case "failure":
                return failureScreen
            case "black":
                return blackScreen
            default:
                return tabsScreen
            }
        }
    }

    Component {
        id: gateScreen
        GateView {
            shellState: screenState
            pal: shell.pal
        }
    }
    Component {
        id: loadingScreen
        LoadingView {
            shellState: screenState
            pal: shell.pal
        }
    }
    Component {
        id: failureScreen
        FailureView {
            shellState: screenState
            pal: shell.pal
        }
    }
    Component {
        id: blackScreen
        Rectangle {
            color: "black"
        }
    }
    Component {
        id: tabsScreen
        TabsView {
            shellState: screenState
            pal: shell.pal
        }
    }

    Loader {
        anchors.fill: parent
        active: screenState.videoLayer
        sourceComponent: VideoLayer {
            shellState: screenState
            pal: shell.pal
        }
    }

    NoticeView {
        text: appModel.toast
        pal: shell.pal
    }
}
