import QtQuick
import Ondrel.Health

// Four rising bars for the stream quality: the first `bars` lit in the level's colour, the
// rest grey. `barScale` sizes the whole row (28 points tall at 1). Like any level meter they
// rise from left to right in every layout direction.
Item {
    id: view
    objectName: "osd.signal"
    property int bars: 0
    // The lit colour, "#RRGGBB".
    property string hex
    property real barScale: 1
    // The interface language, for what a screen reader says.
    property string lang

    implicitWidth: row.implicitWidth
    implicitHeight: 28 * barScale

    Accessible.role: Accessible.Indicator
    Accessible.name: logic.spoken

    SignalBarsViewModel {
        id: logic
        bars: view.bars
        hex: view.hex
        lang: view.lang
    }

    Row {
        id: row
        LayoutMirroring.enabled: false
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        height: 28 * view.barScale
        spacing: 5 * view.barScale

        Repeater {
            model: logic.count
            Rectangle {
                required property int index
                objectName: "bar" + index
                y: parent.height - height
                width: 8 * view.barScale
                height: (0.4 + 0.2 * index) * 28 * view.barScale
                radius: 2.5 * view.barScale
                color: logic.colors[index]
                Accessible.ignored: true
            }
        }
    }
}
