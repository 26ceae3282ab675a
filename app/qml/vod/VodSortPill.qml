import QtQuick
import QtQuick.Controls
import "../common"

// The sort pill with its menu of the modes the browse model offers; a choice sets the mode
// and closes the menu.
Item {
    id: pill
    objectName: "vodSortPill"
    property var vm
    property var pal
    property var look
    readonly property alias menuOpen: menu.visible

    readonly property var modes: ({
        "std": {icon: "arrow.up.arrow.down", key: "Sort.std"},
        "new": {icon: "sy_sirala_yeni", key: "Sort.newest"},
        "az": {icon: "sy_sirala_az", text: "A–Z"},
        "za": {icon: "sy_sirala_za", text: "Z–A"},
        "year": {icon: "sy_sirala_yil", key: "Sort.year"},
        "rate": {icon: "star", key: "Sort.rating"}
    })
    function label(mode) {
        const m = modes[mode]
        return m ? (m.text !== undefined ? m.text : look.text(m.key)) : mode
    }
    function icon(mode) {
        return modes[mode] ? modes[mode].icon : ""
    }

    width: face.implicitWidth + 20
    height: 32

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.45)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }
    Row {
        id: face
        anchors.centerIn: parent
        spacing: 6
        readonly property color tint: pill.vm.sort !== "std" ? pill.pal.accentSoft : "white"
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            key: pill.icon(pill.vm.sort)
            size: 16
            color: face.tint
        }
        Text {
            textFormat: Text.PlainText
            objectName: "sortLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label(pill.vm.sort)
            color: face.tint
            font.pixelSize: 14
            font.weight: Font.Medium
        }
    }
    MouseArea {
        objectName: "sortPillArea"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: menu.visible ? menu.close() : menu.open()
        ToolTip.visible: containsMouse
        ToolTip.text: pill.look.text("Sort.title")
    }
    Popup {
        id: menu
        objectName: "sortMenu"
        y: pill.height + 4
        x: pill.width - width
        width: 200
        height: pill.vm.sortModes.length * 34 + 12
        padding: 0
        topPadding: 6
        bottomPadding: 6
        background: Rectangle {
            color: pill.pal.panel
            radius: 8
        }
        contentItem: Column {
            spacing: 2
            Repeater {
                model: pill.vm.sortModes
                Item {
                    id: entry
                    required property string modelData
                    readonly property bool current: modelData === pill.vm.sort
                    readonly property color tint: current ? pill.pal.accentSoft : "white"
                    objectName: "sortEntry_" + modelData
                    width: 200
                    height: 32
                    Row {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            key: pill.icon(entry.modelData)
                            size: 16
                            color: entry.tint
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: pill.label(entry.modelData)
                            color: entry.tint
                            font.pixelSize: 14
                            font.weight: entry.current ? Font.DemiBold : Font.Normal
                        }
                    }
                    AppIcon {
                        visible: entry.current
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        key: "sy_tik"
                        size: 12
                        color: entry.tint
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (pill.vm.sort !== entry.modelData)
                                pill.vm.sort = entry.modelData
                            menu.close()
                        }
                    }
                }
            }
        }
    }
}
