import QtQuick

// The season chips of a series: "S01", "S02", … in a row that scrolls sideways; the shown
// season is filled. A click picks a season only when there are two or more.
Flickable {
    id: chips
    objectName: "seasonChips"
    property var look
    property var pal
    property var numbers: []
    property var selected: null
    signal picked(var number)

    height: 36
    contentWidth: row.width
    contentHeight: height
    clip: true
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds

    Row {
        id: row
        spacing: 8
        Repeater {
            model: chips.numbers
            Rectangle {
                id: chip
                required property var modelData
                readonly property bool chosen: chips.selected !== null && chips.selected !== undefined
                                               && chips.selected === modelData
                objectName: "seasonChip_" + modelData
                width: Math.max(56, label.implicitWidth + 28)
                height: 36
                radius: height / 2
                color: chosen ? chips.pal.focusSel : Qt.rgba(1, 1, 1, 0.12)
                Text {
                    id: label
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: chips.look ? chips.look.seasonChip(chip.modelData) : ""
                    color: chip.chosen ? chips.pal.textOnFocus : "white"
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (chips.numbers.length >= 2) chips.picked(chip.modelData)
                }
            }
        }
    }
}
