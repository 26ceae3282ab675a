import QtQuick

// The floating signal bars over the picture after the controls hide: 24 from the leading
// edge, h − 248 from the top; it fades in and out and lets every click through.
Item {
    id: pill
    objectName: "signalPill"
    property var s
    property int canvasHeight
    readonly property bool shown: s !== null && s !== undefined && s.barsPill && overlayRules.barsOn()
    x: 24
    y: overlayRules.pillTop(canvasHeight)
    width: chip.implicitWidth
    height: chip.implicitHeight
    enabled: false
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        NumberAnimation {
            duration: 250
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 22
        color: Qt.rgba(0, 0, 0, 0.6)
    }
    BarsChip {
        id: chip
        session: pill.s
    }
}
