import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Ondrel.Live
import "../common"

// The controls over the picture of the full-window player, laid out on the design canvas:
// the click layer, the centre status, the band with the back button, top bar and zap arrows,
// the side panel, the volume box and the signal pill. Keys and the wheel reach the player
// through the window's own handling.
Item {
    id: overlay
    objectName: "playerOverlay"
    property var model: appModel
    // The player, for its own track lists only.
    property var player: null
    property var pal: theme
    property color nowCyan: Qt.rgba(145 / 255, 189 / 255, 198 / 255, 1)
    // The player's track lists; the overlay reads its own player's unless given others.
    property var tracks: ownTracks
    // How long a single click waits for a second one.
    property int clickWait: Qt.styleHints.mouseDoubleClickInterval
    // "", "audio", "subs", "list", "archive" or "recent".
    property string panel: ""

    readonly property var live: model.live && model.live.active ? model.live : null
    readonly property var arch: live !== null && live.mode === "archive" ? live : null
    readonly property var vod: model.vod !== undefined ? model.vod : null
    readonly property var playerStatus: model.playerStatus
    readonly property var items: overlayRules.items({
        film: vod !== null,
        series: vod !== null && vod.isSeries,
        filmFav: vod !== null && vod.favOn,
        archive: arch !== null,
        playerLive: playerStatus.playingLive,
        channelFav: model.isFav,
        subtitleIds: tracks.subtitleIds
    })

    PlayerTracks {
        id: ownTracks
        player: overlay.player
    }

    function toggleWindowFullscreen() {
        const w = overlay.Window.window
        if (w)
            w.visibility = w.visibility === Window.FullScreen ? Window.Windowed : Window.FullScreen
    }
    function openVod(kind) {
        if (vod === null)
            return
        vod.openPanel(kind)
        if (vod.panel === kind) {
            vod.panel = ""
            panel = kind
        }
    }
    function openRecent() {
        if (live === null)
            return
        live.openRecent()
        if (live.recentPanel) {
            live.clearRecentPanel()
            live.refreshBarsPill()
            panel = "recent"
        }
    }
    function act(id) {
        const command = overlayRules.command(id, vod !== null, arch !== null)
        switch (command.step) {
        case "filmFit":
            vod.cycleFit()
            break
        case "channelFit": {
            // Through the live session's engine; without a session, on the player.
            const fits = live !== null ? live : playerStatus
            const mode = overlayRules.nextFit(fits.fit)
            fits.fit = mode
            model.say(overlayRules.fitLabel(mode))
            break
        }
        case "filmFavorite":
            vod.toggleFavorite()
            break
        case "channelFavorite":
            model.toggleFavorite()
            break
        case "filmPanel":
            openVod(command.panel)
            break
        case "panel":
            panel = command.panel
            break
        case "archivePanel":
            arch.openArchivePanel()
            panel = "archive"
            break
        case "recentPanel":
            openRecent()
            break
        case "closeFullscreen":
            model.closeFullscreen()
            break
        case "toggleFullscreen":
            toggleWindowFullscreen()
            break
        }
    }
    function pick(row, rowId) {
        const arg = panelRows.arg(row)
        const choice = overlayRules.pick(panel, panelRows.filmPanel(), arg, rowId)
        switch (choice.step) {
        case "filmRow":
            panelRows.act(row)
            break
        case "audioTrack":
            tracks.setAudio(arg)
            break
        case "subtitle":
            tracks.setSub(arg)
            break
        case "archiveRow":
            if (live !== null)
                live.playArchiveRow(arg)
            break
        case "recentRow":
            model.playRecentRow(arg)
            break
        }
        if (choice.close)
            panel = ""
    }
    function showSession(visible) {
        if (live === null)
            return
        live.osdVisible = visible
        if (visible && live.mode === "live")
            live.tapVideo()
    }

    onPanelChanged: {
        osd.panelOpen = panel !== ""
        if (panel !== "archive" && live !== null) {
            live.clearArchivePanel()
            live.refreshBarsPill()
        }
    }
    // Set once the first show has told the session.
    property bool shown: false
    Component.onCompleted: {
        osd.poke()
        showSession(osd.visible)
        shown = true
    }
    Component.onDestruction: osd.panelOpen = false

    Connections {
        target: osd
        function onVisibleChanged() {
            overlay.showSession(osd.visible)
        }
        // The session hides its display and zap neighbours on its own timer; activity that keeps
        // the controls up brings them back.
        function onPoked() {
            if (overlay.shown && osd.visible && overlay.live !== null && !overlay.live.osdVisible)
                overlay.showSession(true)
        }
        function onPanelRequestChanged() {
            const request = osd.panelRequest
            if (request === "")
                return
            osd.panelRequest = ""
            const kind = overlayRules.panelRequest(request, overlay.arch !== null)
            if (kind === "archive") {
                overlay.arch.openArchivePanel()
                overlay.panel = "archive"
            } else if (kind === "recent") {
                overlay.openRecent()
            } else if (kind !== "") {
                overlay.openVod(kind)
            }
        }
    }
    Connections {
        target: overlay.vod
        ignoreUnknownSignals: true
        function onWantsExitChanged() {
            if (overlay.vod !== null && overlay.vod.wantsExit)
                overlay.model.closeFullscreen()
        }
    }

    OverlayPanel {
        id: panelRows
        kind: overlay.panel
        channelName: overlay.live !== null ? overlay.live.channel.name || "" : ""
        archiveEvents: overlay.live !== null ? overlay.live.archiveRowsCache : []
        archiveEvent: overlay.live !== null ? overlay.live.archiveEvent : undefined
        recent: overlay.live !== null ? (overlay.live.recent, overlay.live.recentRows()) : []
        nowTitles: overlay.live !== null ? overlay.live.nowTitles : ({})
        audioTracks: overlay.tracks.audio
        subTracks: overlay.tracks.subs
        currentAudio: overlay.tracks.currentAudio
        currentSub: overlay.tracks.currentSub
        film: overlay.vod
    }

    CanvasHost {
        id: host
        anchors.fill: parent

        // 1: clicks on the picture.
        MouseArea {
            objectName: "clickLayer"
            anchors.fill: parent
            onClicked: single.restart()
            onDoubleClicked: {
                single.stop()
                overlay.toggleWindowFullscreen()
            }
            Timer {
                id: single
                interval: overlay.clickWait
                onTriggered: {
                    if (overlay.panel !== "")
                        overlay.panel = ""
                    else
                        osd.toggle()
                }
            }
        }
        // 2: the centre status.
        CentreStatus {
            anchors.fill: parent
            model: overlay.model
            arch: overlay.arch
            panelOpen: overlay.panel !== ""
            accent: overlay.pal.accent
        }
        // 3: the controls, only while no panel is open.
        Item {
            anchors.fill: parent
            visible: overlay.panel === ""
            OsdControls {
                objectName: "controls"
                anchors.fill: parent

                OverlayBand {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    model: overlay.model
                    arch: overlay.arch
                    accent: overlay.pal.accent
                }
                Item {
                    objectName: "backButton"
                    anchors.left: parent.left
                    anchors.leftMargin: 36
                    y: 40
                    width: 88
                    height: 88
                    Rectangle {
                        anchors.fill: parent
                        radius: 44
                        color: Qt.rgba(0, 0, 0, 0.45)
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        key: "sy_geri"
                        size: 44
                    }
                    MouseArea {
                        id: back
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: overlay.model.closeFullscreen()
                    }
                    ToolTip.visible: back.containsMouse
                    ToolTip.text: overlayRules.t("Ios.a11yBack")
                    ToolTip.delay: 600
                }
                TopBar {
                    anchors.right: parent.right
                    anchors.rightMargin: 36
                    y: 40
                    items: overlay.items
                    onAct: id => overlay.act(id)
                }
                ZapNav {
                    anchors.fill: parent
                    visible: overlay.playerStatus.playingLive && overlay.arch === null
                    model: overlay.model
                    nowCyan: overlay.nowCyan
                }
            }
        }
        // 4: the side panel, whatever the display state says.
        SidePanel {
            visible: overlay.panel !== ""
            anchors.right: parent.right
            width: overlayRules.panelWidth(host.canvas.w)
            height: host.canvas.h
            source: panelRows
            nowCyan: overlay.nowCyan
            pal: overlay.pal
            onPick: (row, rowId) => overlay.pick(row, rowId)
            onClose: overlay.panel = ""
        }
        // 5: the volume box.
        VolumeHud {
            anchors.fill: parent
            accent: overlay.pal.accent
        }
        // 6: the signal pill, while the controls are hidden during live playback.
        SignalPill {
            visible: overlay.playerStatus.playingLive && overlay.arch === null && overlay.live !== null && !osd.visible
                     && opacity > 0
            s: overlay.live
            canvasHeight: host.canvas.h
        }
    }
}
