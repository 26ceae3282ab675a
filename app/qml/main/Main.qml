import QtQuick
import QtQuick.Controls

// The one main window: the Playback menu and the shell, made anew when the colour scheme or
// the interface language changes.
ApplicationWindow {
    id: window
    title: "Ondrel Player"
    minimumWidth: 960
    minimumHeight: 560
    width: 1280
    height: 760
    visible: false
    color: palette.window

    // Dark, whatever the desktop's setting.
    palette.window: "#1c1f24"
    palette.windowText: "#f2f2f2"
    palette.base: "#14161a"
    palette.alternateBase: "#22252b"
    palette.text: "#f2f2f2"
    palette.button: "#2a2e35"
    palette.buttonText: "#f2f2f2"
    palette.highlight: "#3d7ed6"
    palette.highlightedText: "#ffffff"
    palette.toolTipBase: "#2a2e35"
    palette.toolTipText: "#f2f2f2"

    menuBar: MenuBar {
        PlaybackMenu {}
    }

    Loader {
        id: shell
        anchors.fill: parent
        readonly property string identity: appModel ? appModel.themeKey + "." + appModel.langTick : ""
        sourceComponent: shellComponent
        onIdentityChanged: {
            active = false
            active = true
        }
    }

    Component {
        id: shellComponent
        StatusView {}
    }
}
