import QtQuick
import QtQuick.Controls
import "../common"

// One side panel against the trailing edge, the full height: the title with its close
// button, then the rows with their section headers and second lines; a click on a row runs
// it and closes the panel, but for the rule row.
Rectangle {
    id: panel
    objectName: "sidePanel"
    property var source // OverlayPanel
    property color nowCyan
    property var pal
    signal pick(int row, string rowId)
    signal close()
    color: Qt.rgba(0, 0, 0, 0.85)

    MouseArea {
        // The panel's own background keeps clicks from the picture.
        anchors.fill: parent
    }
    Item {
        id: header
        width: parent.width
        height: 110
        Text {
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.leftMargin: 28
            anchors.right: close.left
            anchors.verticalCenter: parent.verticalCenter
            text: panel.source.title
            font.pixelSize: 36
            font.weight: Font.Medium
            color: "white"
            elide: Text.ElideRight
        }
        Item {
            id: close
            objectName: "panelClose"
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.verticalCenter: parent.verticalCenter
            width: 72
            height: 72
            AppIcon {
                anchors.centerIn: parent
                key: "sy_kapat"
                size: 40
            }
            MouseArea {
                anchors.fill: parent
                onClicked: panel.close()
            }
        }
    }
    ListView {
        id: list
        objectName: "panelList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        spacing: 4
        leftMargin: 16
        rightMargin: 16
        bottomMargin: 24
        model: panel.source.rows
        ScrollIndicator.vertical: ScrollIndicator {
            active: true
        }
        header: Item {
            width: list.width - 32
            height: list.count === 0 ? empty.implicitHeight : 0
            Text {
                id: empty
                textFormat: Text.PlainText
                objectName: "panelEmpty"
                visible: list.count === 0
                padding: 24
                text: overlayRules.t("I18n.noInformation")
                font.pixelSize: 28
                color: panel.pal ? panel.pal.textSecondary : "gray"
            }
        }
        delegate: Column {
            id: entry
            objectName: "panelRow"
            required property int index
            required property string rowId
            required property string label
            required property var header
            required property var detail
            required property bool on
            width: list.width - 32

            Item {
                visible: entry.header !== undefined
                width: parent.width
                height: visible ? Math.max(56, headerText.implicitHeight) : 0
                Text {
                    id: headerText
                    textFormat: Text.PlainText
                    objectName: "panelHeader"
                    anchors.left: parent.left
                    anchors.leftMargin: 28
                    anchors.bottom: parent.bottom
                    text: entry.header !== undefined ? entry.header : ""
                    font.pixelSize: 24
                    font.weight: Font.Medium
                    color: panel.nowCyan
                }
            }
            Rectangle {
                width: parent.width
                height: entry.detail !== undefined ? 96 : 80
                radius: height / 2
                color: entry.on ? panel.pal.focusSel : "transparent"
                Column {
                    objectName: "panelRowTexts"
                    anchors.left: parent.left
                    anchors.leftMargin: 28
                    // A gap between the label and the check mark; without one, the row's padding.
                    anchors.right: entry.on ? tick.left : parent.right
                    anchors.rightMargin: entry.on ? 16 : 28
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: entry.label
                        font.pixelSize: 30
                        font.weight: entry.on ? Font.DemiBold : Font.Normal
                        color: entry.on ? panel.pal.textOnFocus : "white"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        visible: entry.detail !== undefined
                        text: entry.detail !== undefined ? entry.detail : ""
                        font.pixelSize: 22
                        color: entry.on ? Qt.rgba(panel.pal.textOnFocus.r, panel.pal.textOnFocus.g,
                                                  panel.pal.textOnFocus.b, 0.7) : panel.pal.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                AppIcon {
                    id: tick
                    objectName: "panelTick"
                    anchors.right: parent.right
                    anchors.rightMargin: 28
                    anchors.verticalCenter: parent.verticalCenter
                    visible: entry.on
                    key: "sy_tik"
                    size: 30
                    color: panel.pal.focusedAccent
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: panel.pick(entry.index, entry.rowId)
                }
            }
        }
    }
}
