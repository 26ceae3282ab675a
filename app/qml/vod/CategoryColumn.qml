import QtQuick
import QtQuick.Controls
import "../common"

// The category column: the tab's title with the cancel-move button, the country rail while it
// is on, and the list of entries the browse model gives (switch row, country heading, rows).
Item {
    id: column
    objectName: "categoryColumn"
    property var vm
    property var cat
    property var pal
    property var look
    property var menu
    readonly property bool railOn: vm.countryToggleShown && vm.countryOn

    Item {
        id: titleBar
        width: column.width
        height: 62
        Text {
            textFormat: Text.PlainText
            objectName: "columnTitle"
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.right: cancelMove.visible ? cancelMove.left : parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: column.look.text(column.vm.kind === "series" ? "I18n.secSerien" : "I18n.secFilme")
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
        AbstractButton {
            id: cancelMove
            objectName: "cancelMove"
            visible: column.vm.movingId !== ""
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            contentItem: AppIcon {
                key: "sy_kapat"
                size: 14
                color: Qt.rgba(1, 1, 1, 184 / 255)
            }
            onClicked: {
                if (column.vm.movingId === "")
                    return
                column.vm.movingId = ""
                column.vm.say(column.look.text("I18n.toastMoveCancelled"), 2500)
            }
        }
    }
    Row {
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        width: column.width

        VodCountryRail {
            id: rail
            visible: column.railOn
            width: visible ? 58 : 0
            height: parent.height
            vm: column.vm
            pal: column.pal
            look: column.look
        }
        ListView {
            id: list
            objectName: "categoryList"
            width: column.width - rail.width
            height: parent.height
            clip: true
            model: column.vm.catEntries
            reuseItems: true
            footer: Item {
                height: 12
            }
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            delegate: Loader {
                id: entry
                required property var model
                width: list.width
                sourceComponent: model.type === "toggle" ? toggleEntry : (model.type === "countryHead" ? headEntry : rowEntry)
                Component {
                    id: toggleEntry
                    VodCountrySwitch {
                        on: entry.model.on
                        vm: column.vm
                        pal: column.pal
                        look: column.look
                    }
                }
                Component {
                    id: headEntry
                    Text {
                        objectName: "countryHeading"
                        height: Math.max(34, implicitHeight)
                        leftPadding: 16
                        rightPadding: 16
                        verticalAlignment: Text.AlignVCenter
                        text: column.look.countryName(entry.model.code)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: column.pal.accentSoft
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                }
                Component {
                    id: rowEntry
                    CategoryRow {
                        row: entry.model
                        vm: column.vm
                        cat: column.cat
                        pal: column.pal
                        look: column.look
                        menu: column.menu
                        railOn: column.railOn
                    }
                }
            }
        }
    }
}
