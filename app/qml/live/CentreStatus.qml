import QtQuick

// The middle of the picture: the film session's own loading, error and notice; the catch-up
// session's own loading and error; for live channels the status cards; else the player's
// loading icon or error text. Only the cards take clicks.
Item {
    id: status
    objectName: "centreStatus"
    property var model
    property var arch
    property bool panelOpen: false
    property color accent
    readonly property var vod: model ? model.vod : null
    readonly property var playerStatus: model.playerStatus
    readonly property string kind: overlayRules.status({
        film: vod !== null && vod !== undefined,
        archive: arch !== null,
        playerLive: playerStatus.playingLive,
        liveSession: model.live !== null && model.live.active,
        opening: playerStatus.opening,
        failed: playerStatus.failed
    })

    // 1: the film session.
    Item {
        anchors.fill: parent
        visible: status.kind === "film"
        enabled: false
        LoadingMark {
            anchors.centerIn: parent
            visible: status.vod && status.vod.loading && !status.vod.errorText
        }
        StatusBox {
            anchors.centerIn: parent
            visible: status.vod && !!status.vod.errorText
            text: status.vod && status.vod.errorText ? status.vod.errorText : ""
            maxWidth: status.width
        }
        Item {
            width: parent.width
            height: Math.max(parent.height - 296, 0)
            StatusBox {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                visible: status.vod && !!status.vod.toast
                text: status.vod && status.vod.toast ? status.vod.toast : ""
                size: 24
                padX: 30
                padY: 18
                radius: 14
                color: status.accent
            }
        }
    }
    // 2: the catch-up session.
    Item {
        anchors.fill: parent
        visible: status.kind === "archive"
        enabled: false
        LoadingMark {
            objectName: "archiveLoading"
            anchors.centerIn: parent
            visible: status.arch !== null && status.arch.archiveLoading && status.arch.archiveError === undefined
            horizontal: true
            iconSize: 64
            textSize: 22
        }
        StatusBox {
            objectName: "archiveError"
            anchors.centerIn: parent
            visible: status.arch !== null && status.arch.archiveError !== undefined
            text: status.arch !== null && status.arch.archiveError !== undefined ? status.arch.archiveError : ""
            size: 28
            padX: 48
            radius: 20
            color: Qt.rgba(0, 0, 0, 0.8)
            maxWidth: status.width
        }
    }
    // 3: the live status cards.
    Loader {
        objectName: "liveCards"
        anchors.fill: parent
        active: status.kind === "cards"
        property var session: status.model.live
        property bool osdVisible: osd.visible && !status.panelOpen
        property bool compact: false
        function openList() {
            status.model.closeFullscreen()
        }
        sourceComponent: LiveCards {
            session: status.model ? status.model.live : null
            osdVisible: osd.visible && !status.panelOpen
            onOpenList: status.model.closeFullscreen()
        }
    }
    // 4: the player opens or buffers.
    LoadingMark {
        objectName: "playerLoading"
        anchors.centerIn: parent
        visible: status.kind === "loading"
        showText: !status.playerStatus.playingLive
        enabled: false
    }
    // 5: the player failed.
    StatusBox {
        objectName: "playerError"
        anchors.centerIn: parent
        visible: status.kind === "error"
        text: overlayRules.errorText(status.playerStatus.playingLive)
        maxWidth: status.width
        enabled: false
    }
}
