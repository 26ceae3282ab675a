import QtQuick
import Ondrel.Engine

// The start film over the whole window: the scheme's base colour until the film's first
// picture, the muted film filling the window, and a one-second fade at its end. Until the fade
// begins every click and turn of the wheel stays here; from then on they reach the screens.
Item {
    id: overlay

    // The StartFilm object of the run.
    required property var film
    // The active scheme's base colour.
    property color base: "#161c24"

    opacity: film.fading ? 0 : 1
    Behavior on opacity {
        NumberAnimation {
            duration: 1000
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }

    Rectangle {
        anchors.fill: parent
        color: overlay.base
    }

    VideoSurface {
        anchors.fill: parent
        controller: overlay.film.controller
        opacity: overlay.film.visible ? 1 : 0
    }

    MouseArea {
        anchors.fill: parent
        enabled: !overlay.film.fading
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }

    Component.onCompleted: film.begin()
    Component.onDestruction: film.release()
}
