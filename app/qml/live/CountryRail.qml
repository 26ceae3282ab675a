import QtQuick
import QtQuick.Controls

// The chips of the country rail: all, then the countries of the groups; a click selects one.
Item {
    id: rail
    property var screen
    property var pal

    Flickable {
        anchors.fill: parent
        contentHeight: chips.height + 20
        clip: true
        Column {
            id: chips
            x: 10
            y: 10
            spacing: 10
            Repeater {
                model: rail.screen.railChips
                Rectangle {
                    required property var modelData
                    objectName: "railChip_" + modelData.key
                    width: 78
                    height: 46
                    radius: 23
                    color: modelData.selected ? rail.pal.accent
                                              : Qt.rgba(rail.pal.accent.r, rail.pal.accent.g, rail.pal.accent.b, 0.18)
                    Text {
                        anchors.centerIn: parent
                        width: parent.width - 8
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData.label
                        textFormat: Text.PlainText
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 14
                        font.pixelSize: 20
                        font.weight: modelData.selected ? Font.Bold : Font.Medium
                        color: modelData.selected ? "white" : rail.pal.accentSoft
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: rail.screen.pickCountry(modelData.key)
                        ToolTip.visible: containsMouse
                        ToolTip.text: modelData.tooltip
                    }
                }
            }
        }
    }
    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Qt.rgba(1, 1, 1, 0.12)
    }
}
