import QtQuick
import "../common"

// Over the live screen's preview: the preview's status cards during live playback with a
// session, else the loading icon while the player opens; the no-answer title after a failure
// outside live playback. A double click opens the full-window player.
Item {
    id: preview
    objectName: "previewOverlay"
    // The player's named states.
    property var status
    property var live
    signal open()
    readonly property bool withCards: status.playingLive && live !== null && live !== undefined && live.active

    MouseArea {
        anchors.fill: parent
        onDoubleClicked: preview.open()
    }
    // The preview's status cards.
    Loader {
        objectName: "livePreviewCards"
        anchors.fill: parent
        active: preview.withCards
        property var session: preview.live
        function openList() {
        }
        sourceComponent: LivePreviewCards {
            session: preview.live
        }
    }
    AppIcon {
        objectName: "previewLoading"
        anchors.centerIn: parent
        visible: !preview.withCards && preview.status.opening
        key: "sy_yukleniyor"
        size: 40
        color: Qt.rgba(1, 1, 1, 0.8)
    }
    Text {
        textFormat: Text.PlainText
        objectName: "previewNoAnswer"
        anchors.centerIn: parent
        visible: !preview.status.playingLive && preview.status.failed
        text: overlayRules.t("I18n.noAnswerTitle")
        font.pixelSize: 18
        font.weight: Font.Medium
        color: "white"
    }
}
