import QtQuick

// How much of a programme has run: a capsule track with the share filled from the leading
// edge; the share is read again at each tick of the guide clock. Takes the space it is given.
Item {
    id: bar
    property var event
    property bool on: false
    property color soft: "white"
    property color textOnFocus: Qt.rgba(16 / 255, 22 / 255, 25 / 255, 1)
    readonly property color base: on ? textOnFocus : "white"
    readonly property real share: event ? (overlayRules.nowSec, overlayRules.progress(event)) : 0

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(bar.base.r, bar.base.g, bar.base.b, 0.2)
    }
    Rectangle {
        objectName: "progressFill"
        width: bar.width * bar.share
        height: bar.height
        radius: height / 2
        color: bar.on ? bar.textOnFocus : bar.soft
    }
}
