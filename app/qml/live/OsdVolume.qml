import QtQuick

// Holds the volume indicator: it shows at once with each new value and fades out (ease-in)
// when the display state hides it; `value` keeps the last one shown during the fade.
Item {
    id: holder
    property int value: 0
    visible: opacity > 0
    // Set once, not bound: the handler below moves them from then on.
    Component.onCompleted: {
        value = Math.max(osd.volumeHud, 0)
        opacity = osd.volumeHud >= 0 ? 1 : 0
    }

    NumberAnimation {
        id: fade
        objectName: "fade"
        target: holder
        property: "opacity"
        to: 0
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 1, 1, 1, 1]
    }

    Connections {
        target: osd
        function onVolumeHudChanged() {
            fade.stop()
            if (osd.volumeHud >= 0) {
                holder.value = osd.volumeHud
                holder.opacity = 1
            } else {
                fade.duration = osd.volumeFadeMs
                fade.start()
            }
        }
    }
}
