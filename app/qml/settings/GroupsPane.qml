import QtQuick
import QtQuick.Controls
import Ondrel.Settings

// The groups page: one switch per live group; off hides the group from the live lists.
ListView {
    id: pane
    objectName: "groupsPane"
    property var pal: theme
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    model: GroupsPaneModel {}

    delegate: CheckBox {
        id: toggle
        required property int index
        required property string label
        required property bool shown
        objectName: "group_" + index
        width: pane.width
        text: label
        checked: shown
        onToggled: pane.model.setShown(index, checked)
        contentItem: ControlLabel {
            control: toggle
        }
    }
}
