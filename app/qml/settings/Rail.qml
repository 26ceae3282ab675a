import QtQuick
import "../common"

// The vertical bar of round icon buttons that selects the main window's tab. It holds no
// state: the shell owns the selected tab and the rail asks for a change through `picked`.
Item {
    id: rail
    objectName: "rail"
    property string tab
    // {tab, icon} of each button, top to bottom.
    property var tabs: []
    property var pal
    signal picked(string tab)

    implicitWidth: 60
    implicitHeight: buttons.implicitHeight + 12
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(rail.pal.base.r, rail.pal.base.g, rail.pal.base.b, 0.94)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }

    Column {
        id: buttons
        x: 6
        y: 6
        spacing: 6
        Repeater {
            model: rail.tabs
            Item {
                id: button
                required property var modelData
                readonly property bool selected: modelData.tab === rail.tab
                objectName: "railButton_" + modelData.tab
                width: 48
                height: 48

                Rectangle {
                    anchors.fill: parent
                    radius: 24
                    color: button.selected ? Qt.rgba(1, 1, 1, 0.2) : "transparent"
                }
                AppIcon {
                    objectName: "railIcon_" + button.modelData.tab
                    anchors.centerIn: parent
                    key: button.modelData.icon
                    size: 24
                    color: button.selected ? rail.pal.accentSoft : rail.pal.navGrey
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: rail.picked(button.modelData.tab)
                }
            }
        }
    }
}
