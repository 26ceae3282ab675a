import QtQuick
import QtQuick.Controls
import "../shell"
import "qrc:/qt/qml/Ondrel/update"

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
    color: theme.base

    // Dark, whatever the desktop's setting: the controls take the colour scheme's roles.
    palette.window: theme.base
    palette.windowText: "#f2f2f2"
    palette.base: theme.card
    palette.alternateBase: theme.panel
    palette.text: "#f2f2f2"
    palette.button: theme.header
    palette.buttonText: "#f2f2f2"
    palette.highlight: theme.accent
    palette.highlightedText: theme.isLight(theme.accent) ? theme.textOnFocus : "#ffffff"
    palette.toolTipBase: theme.header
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
        Shell {}
    }

    // The start film, over everything until it ends.
    Loader {
        id: startFilmLayer
        property bool finished: false
        anchors.fill: parent
        z: 1000
        active: startFilm !== null && !finished
        Connections {
            target: startFilm
            function onDone() { startFilmLayer.finished = true }
        }
        sourceComponent: Component {
            StartFilmView {
                film: startFilm
                base: theme.base
            }
        }
    }
}
