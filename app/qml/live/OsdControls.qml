import QtQuick

// The controls of the full-window player fade in and out with the on-screen display state:
// ease-out when they appear, ease-in when they go, over the time the state gives.
Item {
    id: controls
    visible: opacity > 0
    // Set once, not bound: the fade below moves it from then on.
    Component.onCompleted: opacity = osd.visible ? 1 : 0

    NumberAnimation {
        id: fade
        objectName: "fade"
        target: controls
        property: "opacity"
        easing.type: Easing.Bezier
    }

    Connections {
        target: osd
        function onVisibleChanged() {
            fade.stop()
            fade.duration = osd.fadeMs
            fade.easing.bezierCurve = osd.visible ? [0, 0, 0.58, 1, 1, 1] : [0.42, 0, 1, 1, 1, 1]
            fade.to = osd.visible ? 1 : 0
            fade.start()
        }
    }
}
