import QtQuick
import "../common"

// A status line in one row: a check or a cross before each link label, the separators and the
// tail. Too wide for its space the row shrinks, down to 0.6 of its size. Screen readers get
// one element that speaks the whole line.
Item {
    id: view
    objectName: "status.line"
    // A StatusLineViewModel.
    property var line
    // The font size in points.
    property real size: 22
    property color color: "white"

    readonly property real fit: width > 0 && row.implicitWidth > width
                                ? Math.max(0.6, width / row.implicitWidth) : 1

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    clip: row.implicitWidth * fit > width + 0.5

    Accessible.role: Accessible.StaticText
    Accessible.name: view.line ? view.line.spoken : ""

    Row {
        id: row
        objectName: "statusRow"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        scale: view.fit
        transformOrigin: view.LayoutMirroring.enabled ? Item.Right : Item.Left

        Repeater {
            model: view.line ? view.line.segments : []

            Row {
                id: segment
                required property var modelData
                required property int index
                anchors.verticalCenter: parent.verticalCenter

                Text {
                    textFormat: Text.PlainText
                    visible: segment.index > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.line.separator
                    color: view.color
                    font.pixelSize: view.size
                    Accessible.ignored: true
                }
                AppIcon {
                    objectName: "statusIcon"
                    visible: segment.modelData.icon.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    key: segment.modelData.icon
                    size: 0.95 * view.size
                    color: segment.modelData.tint
                }
                Item {
                    visible: segment.modelData.icon.length > 0
                    width: 0.25 * view.size
                    height: 1
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "statusLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: segment.modelData.label
                    color: view.color
                    font.pixelSize: view.size
                    Accessible.ignored: true
                }
            }
        }
        // The separator stands apart from the tail so that it keeps its place between the
        // segments and the tail in a right-to-left row.
        Text {
            textFormat: Text.PlainText
            visible: view.line ? view.line.hasTail : false
            anchors.verticalCenter: parent.verticalCenter
            text: view.line ? view.line.separator : ""
            color: view.color
            font.pixelSize: view.size
            Accessible.ignored: true
        }
        Text {
            textFormat: Text.PlainText
            objectName: "statusTail"
            visible: view.line ? view.line.hasTail : false
            anchors.verticalCenter: parent.verticalCenter
            text: view.line ? view.line.tail : ""
            color: view.color
            font.pixelSize: view.size
            Accessible.ignored: true
        }
    }
}
