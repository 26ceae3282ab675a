import QtQuick
import QtQuick.Controls
import "../common"

// The previous (-1) or next (+1) button of the detail page: it steps through the grid's current
// titles; in Arabic and Persian the left button leads on, as the page is never mirrored.
AbstractButton {
    id: button
    objectName: step < 0 ? "detailPrevious" : "detailNext"
    property int step: 1
    property var d
    property var vm
    property var look
    readonly property var target: vm && d ? vm.neighbor((d?.item ?? ({})).itemId || "", look.neighbourOffset(step)) : ({})
    readonly property bool hasTarget: target.itemId !== undefined

    width: 44
    height: 44
    enabled: hasTarget
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            key: button.step < 0 ? "chevron.left.circle" : "chevron.right.circle"
            size: 26
            color: Qt.rgba(1, 1, 1, button.hasTarget ? 1 : 0.25)
        }
    }
    onClicked: if (hasTarget) d.openItem(target.itemId)
}
