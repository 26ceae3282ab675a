import QtQuick
import QtQuick.Controls

// The country rail beside the category list: all, favourites, other and one chip per country
// key; the stored choice is highlighted while it is offered, else all. A click picks a key.
Item {
    id: rail
    objectName: "vodCountryRail"
    property var vm
    property var pal
    property var look
    readonly property string allKey: look.allKey
    readonly property string favKey: look.favKey
    readonly property string chosen: look.chosenCountry(vm.countrySel, vm.countryKeys)

    function label(key) {
        if (key === allKey)
            return look.text("I18n.catAll")
        if (key === favKey)
            return "♥"
        if (key === "")
            return look.text("GroupCountry.other")
        return key
    }

    Flickable {
        anchors.fill: parent
        contentHeight: chips.height + 12
        clip: true
        Column {
            id: chips
            x: 6
            y: 6
            spacing: 6
            Repeater {
                model: rail.vm.countryKeys
                Rectangle {
                    required property string modelData
                    readonly property bool selected: modelData === rail.chosen
                    objectName: "vodRailChip_" + (modelData.charAt(0) === "\u0001" ? modelData.substring(1) : modelData)
                    width: 46
                    height: 28
                    radius: 14
                    color: selected ? rail.pal.accent : Qt.rgba(rail.pal.accent.r, rail.pal.accent.g, rail.pal.accent.b, 0.18)
                    Text {
                        anchors.centerIn: parent
                        width: parent.width - 8
                        horizontalAlignment: Text.AlignHCenter
                        text: rail.label(parent.modelData)
                        textFormat: Text.PlainText
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                        font.pixelSize: 12
                        font.weight: parent.selected ? Font.Bold : Font.Medium
                        color: parent.selected ? "white" : rail.pal.accentSoft
                    }
                    MouseArea {
                        id: hit
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: rail.vm.pickCountry(parent.modelData)
                        ToolTip.visible: containsMouse
                        ToolTip.text: rail.look.countryName(parent.modelData)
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
