import QtQuick
import QtQuick.Controls
import "../common"

// One row of the group list: the group's title on a rounded highlight when it is the selected
// group; a click opens it or drops a pending move on it; a right click opens its menu.
Item {
    id: row
    property string rowKey: ""
    property var plainLabel
    property var screen
    property var pal
    property var menu
    readonly property bool selected: appModel.group === rowKey
    height: 84

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        radius: 34
        color: row.selected ? Qt.rgba(row.pal.accent.r, row.pal.accent.g, row.pal.accent.b, 77 / 255) : "transparent"

        GroupTitle {
            anchors.left: parent.left
            anchors.leftMargin: 22
            anchors.verticalCenter: parent.verticalCenter
            maxWidth: parent.width - 44
            title: { row.screen.revision; return row.screen.groupTitle(row.rowKey, row.plainLabel) }
            color: row.selected ? row.pal.accentSoft : Qt.rgba(1, 1, 1, 199 / 255)
            accent: row.pal.accent
        }
        AppIcon {
            objectName: "movingMark"
            visible: row.screen.moving && row.screen.movingGroup === row.rowKey
            anchors.left: parent.left
            anchors.leftMargin: 2
            anchors.verticalCenter: parent.verticalCenter
            key: "arrow.up.arrow.down"
            size: 22
            color: row.pal.accent
        }
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton) {
                const entries = row.screen.groupMenu(row.rowKey)
                if (entries.length === 0)
                    return
                row.menu.show(entries, entry => row.screen.groupMenuAction(entry.key, row.rowKey))
            } else {
                row.screen.clickGroup(row.rowKey)
            }
        }
    }
}
