import QtQuick
import QtQuick.Controls
import Ondrel.Settings

// The channels page: a group chooser and one switch per channel of the chosen group; off hides
// the channel from the live lists.
Column {
    id: pane
    objectName: "channelsPane"
    property var pal: theme
    // The group the page frame starts with; "" chooses the first when the page appears.
    property string grp: ""
    readonly property alias model: channels
    spacing: 8

    GroupsPaneModel {
        id: groups
    }
    ChannelsPaneModel {
        id: channels
        grp: pane.grp
    }
    Component.onCompleted: channels.appear()

    ComboBox {
        objectName: "groupChooser"
        // At the leading edge: the column places only from the left.
        x: LayoutMirroring.enabled ? pane.width - width : 0
        width: Math.min(320, pane.width)
        model: groups
        textRole: "label"
        valueRole: "name"
        currentIndex: groups.indexOf(channels.grp)
        onActivated: index => channels.grp = groups.nameAt(index)
    }

    ListView {
        id: list
        objectName: "channelList"
        width: pane.width
        height: Math.max(0, pane.height - y)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: channels

        delegate: CheckBox {
            id: toggle
            required property int index
            required property string label
            required property bool shown
            objectName: "channel_" + index
            width: list.width
            text: label
            checked: shown
            onToggled: channels.setShown(index, checked)
            contentItem: ControlLabel {
                control: toggle
            }
        }
    }
}
