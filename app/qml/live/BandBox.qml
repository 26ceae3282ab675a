import QtQuick
import "../common"

// A square icon button of the bands: 84 × 84, the icon dimmed while disabled; a press runs
// `act`, then pokes the display.
Item {
    id: box
    property string icon
    property bool active: true
    signal act()
    implicitWidth: 84
    implicitHeight: 84

    AppIcon {
        anchors.centerIn: parent
        key: box.icon
        size: 44
        color: box.active ? "white" : Qt.rgba(1, 1, 1, 0.3)
    }
    MouseArea {
        anchors.fill: parent
        enabled: box.active
        onClicked: {
            box.act()
            osd.poke()
        }
    }
}
