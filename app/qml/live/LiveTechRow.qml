import QtQuick

// The live band's technical row: the bars chip while the signal-bars switch is on, then one
// chip per technical fact of the session.
Row {
    id: row
    property var s
    spacing: 10

    BarsChip {
        anchors.verticalCenter: parent.verticalCenter
        visible: overlayRules.barsOn()
        session: row.s
    }
    Repeater {
        model: row.s ? row.s.chips : []
        TechChip {
            anchors.verticalCenter: parent.verticalCenter
            t: modelData
        }
    }
}
