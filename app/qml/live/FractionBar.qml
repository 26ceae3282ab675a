import QtQuick

// The seek bar: a track, the filled part and a knob at the shown fraction. A press starts a
// drag at once (a click is a drag that ends where it began); every move pokes the display and
// the release commits its own fraction once. Takes the width it is given. Right to left, the
// bar fills from its leading (right) edge and a pointer's fraction counts from there, so it
// runs the same way as the band's clocks and its back and forward buttons.
Item {
    id: bar
    objectName: "fractionBar"
    property real fraction: 0
    property color accent: "white"
    // The fraction under the pointer while a drag lasts, else -1.
    property real drag: -1
    signal poke()
    signal commit(real value)

    readonly property real shown: Math.max(0, Math.min(1, drag >= 0 ? drag : fraction))
    readonly property real fillWidth: width * shown
    readonly property bool mirrored: LayoutMirroring.enabled

    function at(x) {
        const f = width > 0 ? Math.max(0, Math.min(1, x / width)) : 0
        return mirrored ? 1 - f : f
    }

    Rectangle {
        objectName: "track"
        anchors.verticalCenter: parent.verticalCenter
        width: bar.width
        height: 8
        radius: 4
        color: Qt.rgba(1, 1, 1, 0.25)
    }
    Rectangle {
        objectName: "fill"
        anchors.verticalCenter: parent.verticalCenter
        x: bar.mirrored ? bar.width - bar.fillWidth : 0
        width: bar.fillWidth
        height: 8
        radius: 4
        color: bar.accent
    }
    Rectangle {
        objectName: "knob"
        anchors.verticalCenter: parent.verticalCenter
        x: (bar.mirrored ? bar.width - bar.fillWidth : bar.fillWidth) - 14
        width: 28
        height: 28
        radius: 14
        color: "white"
    }
    MouseArea {
        anchors.fill: parent
        preventStealing: true
        onPressed: mouse => {
            bar.drag = bar.at(mouse.x)
            bar.poke()
        }
        onPositionChanged: mouse => {
            if (!pressed)
                return
            bar.drag = bar.at(mouse.x)
            bar.poke()
        }
        onReleased: mouse => {
            const value = bar.at(mouse.x)
            bar.commit(value)
            bar.drag = -1
            bar.poke()
        }
        onCanceled: bar.drag = -1
    }
}
