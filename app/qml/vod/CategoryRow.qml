import QtQuick
import "../common"

// One row of the category column: the move marker, the title (a group's code in the accent
// colour), the lock of the adult row and the number of titles; a click selects it, a secondary
// click offers moving and hiding a category.
Item {
    id: entry
    objectName: "categoryRow_" + row.rowId
    // {rowId, kind, label, count, name, plain}
    property var row
    property var vm
    property var cat
    property var pal
    property var look
    property var menu
    property bool railOn
    readonly property bool isGroup: row.kind === "group"
    readonly property bool moving: vm.movingId !== ""
    readonly property var title: row.plain !== undefined && row.plain !== null && row.plain !== ""
                                 ? ({code: "", rest: row.plain})
                                 : (isGroup ? look.categoryTitle(vm.kind === "series" ? 2 : 1, row.name, railOn,
                                                                 vm.groupBadgesHidden)
                                            : ({code: "", rest: row.label}))

    height: 42

    Rectangle {
        objectName: "rowBack"
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.topMargin: 1
        anchors.bottomMargin: 1
        radius: 10
        color: entry.vm.selected === entry.row.rowId ? Qt.rgba(1, 1, 1, 0.15) : "transparent"

        Row {
            id: content
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            readonly property real tail: (marker.visible ? marker.width + spacing : 0)
                                         + (lock.visible ? lock.width + spacing : 0)
                                         + (count.visible ? count.implicitWidth + spacing : 0) + 6

            AppIcon {
                id: marker
                objectName: "moveMarker"
                visible: entry.vm.movingId === entry.row.rowId
                anchors.verticalCenter: parent.verticalCenter
                key: "arrow.up.arrow.down"
                size: 14
                color: entry.pal.accent
            }
            Row {
                id: titleRow
                // The gap between code and title is the row's spacing, not a space at the start of
                // the title, so that it stays between them right to left.
                readonly property string rest: entry.title.rest.replace(/^\s+/, "")
                width: content.width - content.tail
                anchors.verticalCenter: parent.verticalCenter
                spacing: code.visible && rest.length > 0 ? gap.advanceWidth("\u00a0") : 0
                FontMetrics {
                    id: gap
                    font: code.font
                }
                Text {
                    id: code
                    objectName: "rowCode"
                    visible: text !== ""
                    text: entry.title.code
                    textFormat: Text.PlainText
                    color: entry.pal.accent
                    font.pixelSize: 16
                    font.weight: Font.Medium
                }
                Text {
                    objectName: "rowTitle"
                    width: parent.width - (code.visible ? code.implicitWidth + titleRow.spacing : 0)
                    text: titleRow.rest
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Qt.rgba(1, 1, 1, 242 / 255)
                    font.pixelSize: 16
                    font.weight: Font.Medium
                }
            }
            AppIcon {
                id: lock
                objectName: "adultLock"
                visible: entry.row.kind === "adult"
                anchors.verticalCenter: parent.verticalCenter
                key: "sy_kilit"
                size: 14
                color: Qt.rgba(1, 1, 1, 184 / 255)
            }
            Text {
                id: count
                textFormat: Text.PlainText
                objectName: "rowCount"
                visible: entry.row.count >= 1
                anchors.verticalCenter: parent.verticalCenter
                text: String(entry.row.count)
                color: Qt.rgba(1, 1, 1, 184 / 255)
                font.pixelSize: 13
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                entry.openMenu()
            else
                entry.tap()
        }
    }
    function tap() {
        const group = row.name
        if (look.directOpenQualifies(isGroup, row.count, moving)) {
            const adult = look.adultCategory(group)
            vm.select(row.rowId)
            if (adult || vm.selected !== "g:" + group)
                return
            look.openSoleTitle(vm, cat, group)
            return
        }
        vm.select(row.rowId)
    }
    function openMenu() {
        if (!isGroup || moving)
            return
        const id = row.rowId
        const browse = vm
        menu.show([{key: "move", text: look.text("I18n.grpMove")}, {key: "hide", text: look.text("I18n.grpHide")}],
                  choice => choice.key === "move" ? browse.startMove(id) : browse.hide(id))
    }
}
