import QtQuick
import "../health"

// The signal bars of a session's stream quality on a faint rounded chip.
Rectangle {
    id: chip
    property var session
    implicitWidth: bars.implicitWidth + 32
    implicitHeight: 45
    radius: 22
    color: Qt.rgba(1, 1, 1, 0.12)

    SignalBars {
        id: bars
        anchors.centerIn: parent
        bars: chip.session && chip.session.quality.bars !== undefined ? chip.session.quality.bars : 0
        hex: chip.session && chip.session.quality.hex !== undefined ? chip.session.quality.hex : "#8E8E93"
        barScale: 1
        lang: overlayRules.lang()
    }
}
