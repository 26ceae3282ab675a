import QtQuick
import QtQuick.Controls

// Playback commands; Ctrl stands where other systems have Command. The menu lies outside the
// shell that a language switch makes anew, so its texts follow the model's language tick.
Menu {
    id: menu
    title: t("Mac.menuPlayback")

    function t(key) {
        if (!appModel) return ""
        void appModel.langTick
        return appModel.text(key)
    }

    Action {
        text: menu.t("Ios.a11yPlay") + " / " + menu.t("Ios.a11yPause")
        shortcut: "Ctrl+P"
        onTriggered: if (appModel) appModel.togglePause()
    }
    Action {
        text: menu.t("Mac.nextChannel")
        shortcut: "Ctrl+Down"
        onTriggered: if (appModel) appModel.zap(1)
    }
    Action {
        text: menu.t("Mac.prevChannel")
        shortcut: "Ctrl+Up"
        onTriggered: if (appModel) appModel.zap(-1)
    }
    Action {
        text: menu.t("PhoneList.fullscreen")
        shortcut: "Ctrl+F"
        onTriggered: if (appModel) appModel.fullscreen = !appModel.fullscreen
    }
    Action {
        text: menu.t("Mac.muteToggle")
        shortcut: "Ctrl+M"
        onTriggered: if (appModel) appModel.toggleMute()
    }
}
