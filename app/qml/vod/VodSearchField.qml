import QtQuick
import QtQuick.Controls
import "../common"

// The search-in-tab field: every edit hands the whole text to the browse model, which filters.
Rectangle {
    id: field
    objectName: "vodSearch"
    property var vm
    property var pal
    property var look
    readonly property bool typed: vm.query !== ""

    width: row.implicitWidth + 24
    height: 32
    radius: 8
    color: Qt.rgba(0, 0, 0, 0.45)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)

    Row {
        id: row
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        AppIcon {
            objectName: "searchMagnifier"
            anchors.verticalCenter: parent.verticalCenter
            key: "sy_ara"
            size: 15
            color: field.typed ? field.pal.accentSoft : Qt.rgba(1, 1, 1, 184 / 255)
        }
        TextField {
            id: input
            objectName: "vodSearchInput"
            width: 200
            anchors.verticalCenter: parent.verticalCenter
            background: null
            padding: 0
            color: "white"
            placeholderText: field.look.text("GroupSearch.hint")
            placeholderTextColor: Qt.rgba(1, 1, 1, 0.45)
            text: field.vm.query
            onTextEdited: field.vm.query = text
        }
        AbstractButton {
            objectName: "searchClear"
            visible: field.typed
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            contentItem: AppIcon {
                key: "sy_kapat"
                size: 12
                color: Qt.rgba(1, 1, 1, 184 / 255)
            }
            onClicked: field.vm.query = ""
        }
    }
}
