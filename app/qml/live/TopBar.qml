import QtQuick
import QtQuick.Controls
import "../common"

// The row of icon buttons in the top-trailing corner; a press runs the item's action through
// the overlay and then keeps the controls up.
Rectangle {
    id: bar
    objectName: "topBar"
    property var items: []
    signal act(string id)
    implicitWidth: row.implicitWidth + 8
    implicitHeight: 88
    radius: 24
    color: Qt.rgba(0, 0, 0, 0.55)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.28)

    Row {
        id: row
        x: 4
        Repeater {
            model: bar.items
            Item {
                objectName: "topItem_" + modelData.id
                width: 104
                height: 88
                AppIcon {
                    anchors.centerIn: parent
                    key: modelData.icon
                    size: 44
                }
                MouseArea {
                    id: hit
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        bar.act(modelData.id)
                        osd.poke()
                    }
                }
                ToolTip.visible: hit.containsMouse
                ToolTip.text: modelData.help
                ToolTip.delay: 600
            }
        }
    }
}
