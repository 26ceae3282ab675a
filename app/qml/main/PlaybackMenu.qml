import QtQuick
import QtQuick.Controls

// Playback commands; Ctrl stands where other systems have Command.
Menu {
    title: appModel ? appModel.text("Mac.menuPlayback") : ""

    Action {
        text: appModel ? appModel.text("Ios.a11yPlay") + " / " + appModel.text("Ios.a11yPause") : ""
        shortcut: "Ctrl+P"
        onTriggered: if (appModel) appModel.togglePause()
    }
    Action {
        text: appModel ? appModel.text("Mac.nextChannel") : ""
        shortcut: "Ctrl+Down"
        onTriggered: if (appModel) appModel.zap(1)
    }
    Action {
        text: appModel ? appModel.text("Mac.prevChannel") : ""
        shortcut: "Ctrl+Up"
        onTriggered: if (appModel) appModel.zap(-1)
    }
    Action {
        text: appModel ? appModel.text("PhoneList.fullscreen") : ""
        shortcut: "Ctrl+F"
        onTriggered: if (appModel) appModel.fullscreen = !appModel.fullscreen
    }
    Action {
        text: appModel ? appModel.text("Mac.muteToggle") : ""
        shortcut: "Ctrl+M"
        onTriggered: if (appModel) appModel.toggleMute()
    }
}
